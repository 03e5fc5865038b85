#include "tools/chat-reader/ChatDatabase.h"

#include "tools/chat-reader/SnapshotFiles.h"

#include <cerrno>

namespace tools {

namespace {

constexpr int readOnlyFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;

bool refusedForPrivacy(const Database& db, int errorAtOpen) {
    if (!db) return errorAtOpen == EPERM || errorAtOpen == EACCES;
    if (sqlite3_extended_errcode(db.get()) == SQLITE_READONLY_CANTINIT) return true;
    const int systemError = sqlite3_system_errno(db.get());
    return systemError == EPERM || systemError == EACCES;
}

// Why the database's expected tables are not all real tables: a view standing in
// for one would run the file's own query, whatever it asks. Nothing when every one
// that is there is a table (a missing one fails the query that needs it).
// `status` is SQLite's answer to the look itself: SQLITE_OK when it could be made.
std::optional<std::string> standInForTable(const Database& db, int& status) {
    auto objects = Statement::prepare(db, "SELECT name, type FROM sqlite_schema WHERE lower(name) IN "
                                          "('chat', 'message', 'chat_message_join', 'handle', 'chat_handle_join') "
                                          "AND type <> 'table' ORDER BY name LIMIT 1");
    if (!objects) {
        status = sqlite3_errcode(db.get());
        if (status == SQLITE_OK) status = SQLITE_ERROR;
        return std::nullopt;
    }
    const bool found = objects->step();
    status = found || objects->lastStep() == SQLITE_DONE ? SQLITE_OK : objects->lastStep();
    if (!found) return std::nullopt;
    std::string reason(1, '"');
    reason += objects->columnText(0).value_or("");
    reason += "\" is a " + objects->columnText(1).value_or("") + ", not a table";
    return reason;
}

// Whether the open connection reads a database the modes can query: SQLite's
// status, with `standIn` set when it is refused for a table that is not one.
int probe(const Database& db, std::string& standIn) {
    int status = SQLITE_OK;
    if (auto found = standInForTable(db, status)) {
        standIn = *found;
        return SQLITE_ERROR;
    }
    if (status != SQLITE_OK) return status;
    db.startStatement();
    return sqlite3_exec(db.get(), "SELECT 1 FROM message LIMIT 1", nullptr, nullptr, nullptr);
}

bool copyAllPages(const Database& source, const Database& target) {
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup) return false;
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    return stepped == SQLITE_DONE && finished == SQLITE_OK;
}

} // namespace

std::string readOnlyUri(const std::string& path) {
    // A path starting "//" would otherwise be read as an authority.
    std::string uri = path.starts_with("//") ? "file://" : "file:";
    for (char c : path) {
        switch (c) {
        case '%': uri += "%25"; break;
        case '?': uri += "%3F"; break;
        case '#': uri += "%23"; break;
        default: uri += c;
        }
    }
    return uri + "?mode=ro";
}

DirectOpen openDirect(const std::string& dbPath) {
    DirectOpen result;
    errno = 0;
    int status = Database::open(readOnlyUri(dbPath), readOnlyFlags, result.db);
    const int errorAtOpen = errno;
    std::string standIn;
    if (status == SQLITE_OK) status = probe(result.db, standIn);
    if (status == SQLITE_OK) {
        result.opened = true;
        return result;
    }
    result.refusedForPrivacy = standIn.empty() && refusedForPrivacy(result.db, errorAtOpen);
    result.errorMessage = standIn.empty() ? result.db.errorMessage() : standIn;
    result.db.close();
    return result;
}

std::optional<Database> openSnapshot(const std::string& dbPath) {
    Database source;
    if (Database::open(readOnlyUri(dbPath), readOnlyFlags, source) != SQLITE_OK) return std::nullopt;

    auto copyPath = createSnapshotFile();
    if (!copyPath) return std::nullopt;
    Database copy;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    int status = Database::open(*copyPath, flags, copy);
    if (status == SQLITE_OK && !copyAllPages(source, copy)) status = SQLITE_ERROR;
    if (status == SQLITE_OK && standInForTable(copy, status)) status = SQLITE_ERROR;
    if (status != SQLITE_OK) {
        copy.close();
        removeSnapshot();
        return std::nullopt;
    }
    return copy;
}

} // namespace tools
