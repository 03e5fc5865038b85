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
    if (status == SQLITE_OK) {
        status = sqlite3_exec(result.db.get(), "SELECT 1 FROM message LIMIT 1", nullptr, nullptr, nullptr);
    }
    if (status == SQLITE_OK) {
        result.opened = true;
        return result;
    }
    result.refusedForPrivacy = refusedForPrivacy(result.db, errorAtOpen);
    result.errorMessage = result.db.errorMessage();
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
    if (Database::open(*copyPath, flags, copy) != SQLITE_OK || !copyAllPages(source, copy)) {
        copy.close();
        removeSnapshot();
        return std::nullopt;
    }
    return copy;
}

} // namespace tools
