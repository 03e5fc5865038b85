#include "tools/chat-reader/ChatDatabase.h"

#include "tools/chat-reader/SnapshotFiles.h"

#include <cerrno>
#include <utility>

namespace tools {

namespace {

constexpr int readOnlyFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;

bool refusedForPrivacy(const Database& db, int errorAtOpen) {
    if (!db) return errorAtOpen == EPERM || errorAtOpen == EACCES;
    if (sqlite3_extended_errcode(db.get()) == SQLITE_READONLY_CANTINIT) return true;
    const int systemError = sqlite3_system_errno(db.get());
    return systemError == EPERM || systemError == EACCES;
}

// The columns the modes read, table by table, as SQL values in lower case.
constexpr const char* readColumns =
    "('chat', 'rowid'), ('chat', 'guid'), ('chat', 'chat_identifier'), ('chat', 'display_name'), ('chat', 'style'), "
    "('message', 'rowid'), ('message', 'guid'), ('message', 'text'), ('message', 'attributedbody'), "
    "('message', 'date'), ('message', 'date_edited'), ('message', 'date_retracted'), ('message', 'is_from_me'), "
    "('message', 'service'), ('message', 'associated_message_type'), ('message', 'cache_has_attachments'), "
    "('message', 'reply_to_guid'), ('message', 'handle_id'), ('chat_message_join', 'chat_id'), "
    "('chat_message_join', 'message_id'), ('handle', 'rowid'), ('handle', 'id'), ('chat_handle_join', 'chat_id'), "
    "('chat_handle_join', 'handle_id')";

// The two texts of the first row `sql` gives, if any. `status` is SQLite's answer
// to the look itself: SQLITE_OK when it could be made.
std::optional<std::pair<std::string, std::string>> firstRow(const Database& db, const std::string& sql, int& status) {
    auto rows = Statement::prepare(db, sql);
    if (!rows) {
        status = sqlite3_errcode(db.get());
        if (status == SQLITE_OK) status = SQLITE_ERROR;
        return std::nullopt;
    }
    const bool found = rows->step();
    status = found || rows->lastStep() == SQLITE_DONE ? SQLITE_OK : rows->lastStep();
    if (!found) return std::nullopt;
    return std::pair(rows->columnText(0).value_or(""), rows->columnText(1).value_or(""));
}

// Why the file's schema is not one the modes may read, or nothing when it is (a
// missing table fails the query that needs it). Refused are a schema beyond the
// load's bounds; a view standing in for an expected table, which would run the
// file's own query, whatever it asks; and a generated column among those read,
// whose expression the file chooses and which would run for every row read.
// `status` is SQLite's answer to the looks themselves: SQLITE_OK when they could
// be made.
std::optional<std::string> unreadableSchema(Database& db, int& status) {
    std::string refusal;
    status = db.loadSchema(refusal);
    if (!refusal.empty()) return refusal;
    if (status != SQLITE_OK) return std::nullopt;

    const std::string standIns = std::string("SELECT name, type FROM sqlite_schema WHERE lower(name) IN "
                                             "(SELECT column1 FROM (VALUES ") +
                                 readColumns + ")) AND type <> 'table' ORDER BY name LIMIT 1";
    if (auto found = firstRow(db, standIns, status)) return '"' + found->first + "\" is a " + found->second + ", not a table";
    if (status != SQLITE_OK) return std::nullopt;

    // Hidden 2 and 3 are the virtual and the stored generated columns.
    const std::string generated = std::string("SELECT s.name, c.name FROM sqlite_schema s JOIN pragma_table_xinfo(s.name) c "
                                              "WHERE s.type = 'table' AND c.hidden IN (2, 3) "
                                              "AND (lower(s.name), lower(c.name)) IN (VALUES ") +
                                  readColumns + ") ORDER BY s.name, c.cid LIMIT 1";
    if (auto found = firstRow(db, generated, status))
        return '"' + found->second + "\" of \"" + found->first + "\" is a generated column";
    return std::nullopt;
}

// Whether the open connection reads a database the modes can query: SQLite's
// status, with `refusal` set when it is refused for its schema.
int probe(Database& db, std::string& refusal) {
    int status = SQLITE_OK;
    if (auto found = unreadableSchema(db, status)) {
        refusal = *found;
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
    std::string refusal;
    if (status == SQLITE_OK) status = probe(result.db, refusal);
    if (status == SQLITE_OK) {
        result.opened = true;
        return result;
    }
    result.refusedForPrivacy = refusal.empty() && refusedForPrivacy(result.db, errorAtOpen);
    result.errorMessage = refusal.empty() ? result.db.errorMessage() : refusal;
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
    if (status == SQLITE_OK && unreadableSchema(copy, status)) status = SQLITE_ERROR;
    if (status != SQLITE_OK) {
        copy.close();
        removeSnapshot();
        return std::nullopt;
    }
    return copy;
}

} // namespace tools
