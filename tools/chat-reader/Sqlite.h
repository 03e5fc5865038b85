#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The most virtual-machine steps one statement may take before it is stopped, as
// though it had ended: the database is a file from outside, and its contents alone
// must not hold the reader. Far above what the reader's statements need on the
// largest real archive.
inline constexpr std::uint64_t maxStatementSteps = 1'000'000'000;

// The largest string or blob one value may hold, stored or computed; reading a
// longer one is an error. Far beyond any message's text or archived body.
inline constexpr int maxValueBytes = 16 * 1024 * 1024;
// The longest statement compiled, our own or one of the schema's entries.
inline constexpr int maxStatementBytes = 1024 * 1024;

// The bounds of a file's schema. SQLite parses the whole schema when the first
// statement names a table, inside that compile and outside any statement's
// steps; a schema of a few hundred thousand entries takes minutes and gigabytes.
// A real Messages schema has about a hundred entries in some tens of kilobytes.
inline constexpr std::uint64_t maxSchemaEntries = 10'000;
inline constexpr std::uint64_t maxSchemaBytes = 1024 * 1024;

// One SQLite connection, closed when dropped. A connection opened here trusts
// nothing in its file's schema: views, triggers and the functions a schema could
// call are off, the file cannot be changed through it in ways that corrupt it, and
// every statement is bounded by maxStatementSteps, every value by maxValueBytes.
class Database {
public:
    Database() = default;
    ~Database() { close(); }
    Database(Database&& other) noexcept : handle_(other.handle_), budget_(std::move(other.budget_)) { other.handle_ = nullptr; }
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void close();
    // SQLite's message for the last failure on this connection.
    std::string errorMessage() const;

    // Opens `name` with `flags`; the connection is kept even when the open fails,
    // so that its error code and message can be read.
    static int open(const std::string& name, int flags, Database& into);

    // Reads the file's schema within maxSchemaEntries and maxSchemaBytes, and holds
    // a read transaction from then on: the connection sees that one state of the
    // file for its life, so the schema is never read again outside the bounds.
    // SQLite's status; when a bound was passed, `refusal` says which.
    int loadSchema(std::string& refusal);

    // The step bound of each statement from now on (maxStatementSteps after open).
    void limitEachStatement(std::uint64_t steps);
    // A statement starts: its steps are counted from 0.
    void startStatement() const;

    // What the step bound counts. While the schema loads, every step is counted
    // and the pages fetched are bounded as well.
    struct StepBudget {
        sqlite3* handle = nullptr;
        std::uint64_t limit = maxStatementSteps;
        std::uint64_t used = 0;
        std::uint64_t stepsPerCheck = 0;
        std::uint64_t maxPagesFetched = 0; // none when 0
        bool pagesPassed = false;
    };

private:
    sqlite3* handle_ = nullptr;
    std::unique_ptr<StepBudget> budget_;
};

// One compiled statement with bound parameters, finalised when dropped.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* handle) : handle_(handle) {}
    ~Statement() { sqlite3_finalize(handle_); }
    Statement(Statement&& other) noexcept : handle_(other.handle_), lastStep_(other.lastStep_) { other.handle_ = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Compiles `sql`; nullopt when SQLite refuses it or it holds no statement.
    static std::optional<Statement> prepare(const Database& db, std::string_view sql);

    explicit operator bool() const { return handle_ != nullptr; }
    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);
    void reset();
    // True while a row is available; lastStep() tells their end from an error.
    bool step();
    // What the last step gave: SQLITE_ROW, SQLITE_DONE or the error.
    int lastStep() const { return lastStep_; }

    int columnType(int column) const;
    std::int64_t columnInt(int column) const;
    // The column as text (invalid UTF-8 repaired); nullopt when it is NULL.
    std::optional<std::string> columnText(int column) const;
    // The column's text bytes as stored, unchecked; nullopt when it is NULL.
    std::optional<std::string_view> columnTextBytes(int column) const;
    // The column's bytes; empty when it is NULL.
    std::string_view columnBlob(int column) const;

private:
    sqlite3_stmt* handle_ = nullptr;
    int lastStep_ = SQLITE_OK;
};

} // namespace tools
