#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// One SQLite connection, closed when dropped.
class Database {
public:
    Database() = default;
    explicit Database(sqlite3* handle) : handle_(handle) {}
    ~Database() { close(); }
    Database(Database&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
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

private:
    sqlite3* handle_ = nullptr;
};

// One compiled statement with bound parameters, finalised when dropped.
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* handle) : handle_(handle) {}
    ~Statement() { sqlite3_finalize(handle_); }
    Statement(Statement&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Compiles `sql`; nullopt when SQLite refuses it or it holds no statement.
    static std::optional<Statement> prepare(const Database& db, std::string_view sql);

    explicit operator bool() const { return handle_ != nullptr; }
    void bind(int index, std::int64_t value);
    void bind(int index, std::string_view text);
    void reset();
    // True while a row is available; an error ends the rows like their end does.
    bool step();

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
};

} // namespace tools
