#include "tools/chat-reader/Sqlite.h"

#include "platform/core/Text.h"

namespace tools {

namespace {

// How many steps pass between two calls of the progress handler.
constexpr int stepsPerCheck = 1000;

extern "C" int stopWhenSpent(void* data) {
    auto* budget = static_cast<Database::StepBudget*>(data);
    budget->used += stepsPerCheck;
    return budget->used > budget->limit ? 1 : 0;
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
        into.budget_ = std::make_unique<StepBudget>();
        sqlite3_progress_handler(handle, stepsPerCheck, stopWhenSpent, into.budget_.get());
    }
    return result;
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
