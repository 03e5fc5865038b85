#include "tools/chat-reader/Sqlite.h"

#include "platform/core/Text.h"

#include <string>

namespace tools {

namespace {

// How many steps pass between two calls of the progress handler.
constexpr int stepsPerCheck = 1000;
// SQLite reads the schema with a statement of its own that takes seven steps an
// entry; each entry's text is read before its row reaches the parser, and a
// step is checked then.
constexpr std::uint64_t schemaStepsPerEntry = 7;
// The steps of that statement that start and end the read.
constexpr std::uint64_t schemaReadSteps = 100;

// The pages the connection's statements have fetched, from its cache or the
// file, since the count was last reset (`reset` resets it again).
std::uint64_t pagesFetched(sqlite3* handle, bool reset) {
    std::uint64_t pages = 0;
    for (int counter : {SQLITE_DBSTATUS_CACHE_HIT, SQLITE_DBSTATUS_CACHE_MISS}) {
        int current = 0;
        int highest = 0;
        sqlite3_db_status(handle, counter, &current, &highest, reset ? 1 : 0);
        pages += static_cast<std::uint64_t>(current);
    }
    return pages;
}

extern "C" int stopWhenSpent(void* data) {
    auto* budget = static_cast<Database::StepBudget*>(data);
    budget->used += budget->stepsPerCheck;
    if (budget->used > budget->limit) return 1;
    if (budget->maxPagesFetched == 0) return 0;
    budget->pagesPassed = pagesFetched(budget->handle, false) > budget->maxPagesFetched;
    return budget->pagesPassed ? 1 : 0;
}

void checkEvery(Database::StepBudget& budget, int steps) {
    budget.stepsPerCheck = static_cast<std::uint64_t>(steps);
    sqlite3_progress_handler(budget.handle, steps, stopWhenSpent, &budget);
}

void distrustSchema(sqlite3* handle) {
    for (int option : {SQLITE_DBCONFIG_TRUSTED_SCHEMA, SQLITE_DBCONFIG_ENABLE_TRIGGER, SQLITE_DBCONFIG_ENABLE_VIEW,
                       SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION})
        sqlite3_db_config(handle, option, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

} // namespace

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = other.handle_;
        budget_ = std::move(other.budget_);
        other.handle_ = nullptr;
    }
    return *this;
}

void Database::close() {
    if (handle_) sqlite3_close_v2(handle_);
    handle_ = nullptr;
    budget_.reset();
}

void Database::limitEachStatement(std::uint64_t steps) {
    if (budget_) budget_->limit = steps;
}

void Database::startStatement() const {
    if (budget_) budget_->used = 0;
}

std::string Database::errorMessage() const { return handle_ ? sqlite3_errmsg(handle_) : "open failed"; }

int Database::open(const std::string& name, int flags, Database& into) {
    into.close();
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr);
    into.handle_ = handle;
    if (handle) {
        // Before the first statement reads the schema.
        distrustSchema(handle);
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, maxValueBytes);
        sqlite3_limit(handle, SQLITE_LIMIT_SQL_LENGTH, maxStatementBytes);
        into.budget_ = std::make_unique<StepBudget>();
        into.budget_->handle = handle;
        checkEvery(*into.budget_, stepsPerCheck);
    }
    return result;
}

int Database::loadSchema(std::string& refusal) {
    if (!handle_) return SQLITE_MISUSE;
    // The schema version starts the read and reads the first page, which settles
    // the page size, without reading the schema.
    int status = sqlite3_exec(handle_, "BEGIN; PRAGMA schema_version", nullptr, nullptr, nullptr);
    std::int64_t pageSize = 0;
    if (status == SQLITE_OK) {
        auto size = Statement::prepare(*this, "PRAGMA page_size");
        if (size && size->step()) pageSize = size->columnInt(0);
        if (pageSize <= 0) status = sqlite3_errcode(handle_) == SQLITE_OK ? SQLITE_ERROR : sqlite3_errcode(handle_);
    }
    if (status != SQLITE_OK) return status;

    StepBudget& budget = *budget_;
    const std::uint64_t statementLimit = budget.limit;
    budget.limit = maxSchemaEntries * schemaStepsPerEntry + schemaReadSteps;
    budget.maxPagesFetched = maxSchemaBytes / static_cast<std::uint64_t>(pageSize);
    pagesFetched(handle_, true);
    checkEvery(budget, 1);
    // Naming a table makes SQLite read the schema.
    const bool loaded = Statement::prepare(*this, "SELECT 1 FROM sqlite_schema").has_value();
    if (!loaded && budget.pagesPassed) {
        refusal = "the schema is larger than " + std::to_string(maxSchemaBytes) + " bytes";
    } else if (!loaded && budget.used > budget.limit) {
        refusal = "the schema holds more than " + std::to_string(maxSchemaEntries) + " entries";
    }
    budget.limit = statementLimit;
    budget.maxPagesFetched = 0;
    budget.pagesPassed = false;
    checkEvery(budget, stepsPerCheck);
    if (loaded) return SQLITE_OK;
    status = sqlite3_errcode(handle_);
    return status == SQLITE_OK ? SQLITE_ERROR : status;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(handle_);
        handle_ = other.handle_;
        lastStep_ = other.lastStep_;
        other.handle_ = nullptr;
    }
    return *this;
}

std::optional<Statement> Statement::prepare(const Database& db, std::string_view sql) {
    db.startStatement();
    sqlite3_stmt* handle = nullptr;
    const int result = sqlite3_prepare_v2(db.get(), sql.data(), static_cast<int>(sql.size()), &handle, nullptr);
    if (result != SQLITE_OK || !handle) {
        sqlite3_finalize(handle);
        return std::nullopt;
    }
    return Statement(handle);
}

void Statement::bind(int index, std::int64_t value) { sqlite3_bind_int64(handle_, index, value); }

void Statement::bind(int index, std::string_view text) {
    sqlite3_bind_text64(handle_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Statement::reset() {
    sqlite3_reset(handle_);
    sqlite3_clear_bindings(handle_);
}

bool Statement::step() {
    lastStep_ = sqlite3_step(handle_);
    return lastStep_ == SQLITE_ROW;
}

int Statement::columnType(int column) const { return sqlite3_column_type(handle_, column); }

std::int64_t Statement::columnInt(int column) const { return sqlite3_column_int64(handle_, column); }

std::optional<std::string> Statement::columnText(int column) const {
    auto bytes = columnTextBytes(column);
    if (!bytes) return std::nullopt;
    return platform::isValidUtf8(*bytes) ? std::string(*bytes) : platform::repairUtf8(*bytes);
}

std::optional<std::string_view> Statement::columnTextBytes(int column) const {
    const auto* text = sqlite3_column_text(handle_, column);
    if (!text) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(handle_, column)));
}

std::string_view Statement::columnBlob(int column) const {
    const void* blob = sqlite3_column_blob(handle_, column);
    if (!blob) return {};
    return {static_cast<const char*>(blob), static_cast<std::size_t>(sqlite3_column_bytes(handle_, column))};
}

} // namespace tools
