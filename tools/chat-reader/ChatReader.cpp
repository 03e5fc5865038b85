#include "tools/chat-reader/ChatReader.h"

#include "platform/core/Utf8.h"
#include "tools/chat-reader/ChatDatabase.h"
#include "tools/chat-reader/ChatModes.h"
#include "tools/chat-reader/ChatReaderFailure.h"
#include "tools/chat-reader/ChatReaderOptions.h"
#include "tools/chat-reader/ContactBook.h"
#include "tools/chat-reader/MessageDates.h"
#include "tools/chat-reader/SnapshotFiles.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool readable(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// Only a regular file can be a database; opening a FIFO would wait for a writer for good.
bool regularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

platform::Json permissionLine(bool granted, const char* reason) {
    return {{"type", "permission"}, {"granted", granted}, {"reason", reason}};
}

// How the database was opened, or the permission answer that ends the run instead.
struct Opened {
    Database db;
    const char* mode = "direct";
    const char* permissionReason = nullptr;
};

Opened openChatDatabase(const std::string& dbPath, bool snapshotRequested) {
    Opened opened;
    if (snapshotRequested) {
        auto copy = openSnapshot(dbPath);
        if (!copy) throw ChatReaderFailure("cannot copy chat.db");
        opened.db = std::move(*copy);
        opened.mode = "snapshot";
        return opened;
    }
    DirectOpen direct = openDirect(dbPath);
    if (direct.opened) {
        opened.db = std::move(direct.db);
        return opened;
    }
    if (direct.refusedForPrivacy) {
        opened.permissionReason = "sqlite-eperm";
        return opened;
    }
    // A live database that cannot be read in place (locked, or needing files we
    // may not create) can often still be copied.
    auto copy = openSnapshot(dbPath);
    if (!copy) throw ChatReaderFailure::unreadableDatabase(direct.errorMessage);
    opened.db = std::move(*copy);
    opened.mode = "snapshot";
    return opened;
}

int run(const std::vector<std::string>& args, const ChatReaderSystem& system, const Emit& emit, Database& db) {
    const ChatReaderOptions options = ChatReaderOptions::parse(args);
    if (options.requestedMode != "list-chats" && options.requestedMode != "read-chat") {
        throw ChatReaderFailure("--mode has to be list-chats or read-chat");
    }
    if (options.requestedMode == "read-chat" && options.chatArg.empty()) {
        throw ChatReaderFailure("--chat has to name the chat to read");
    }

    const std::string home = homeFolder();
    const std::string dbPath = options.dbArg.value_or(home + "/Library/Messages/chat.db");
    if (!fileExists(dbPath)) {
        // Always the home folder's Messages folder, also for a database named by "--db".
        if (readable(home + "/Library/Messages")) {
            emit(permissionLine(true, "no-chat-db"));
            emit({{"type", "done"}, {"count", 0}, {"hasMore", false}});
        } else {
            emit(permissionLine(false, "messages-dir-unreadable"));
        }
        return 0;
    }
    if (!readable(dbPath) || !regularFile(dbPath)) {
        emit(permissionLine(false, "chat-db-unreadable"));
        return 0;
    }

    Opened opened = openChatDatabase(dbPath, options.snapshot);
    if (opened.permissionReason) {
        emit(permissionLine(false, opened.permissionReason));
        return 0;
    }
    db = std::move(opened.db);
    emit({{"type", "ready"}, {"dbPath", platform::repairUtf8(dbPath)}, {"mode", opened.mode}});

    const ContactBook contacts =
        ContactBook::load(options.contactsArg, options.contactsFile, system.contacts, system.localeRegion);
    emit({{"type", "contacts"}, {"status", contacts.status}});

    ChatModes modes(db, contacts, emit);
    const std::int64_t since = sinceAppleNs(options.sinceArg);
    if (options.requestedMode == "list-chats") {
        modes.listChats(options.limitArg, since);
    } else {
        modes.readChat(options.chatArg, options.limitArg, since);
    }
    return 0;
}

} // namespace

int runChatReader(const std::vector<std::string>& args, const ChatReaderSystem& system, const Emit& emit) {
    Database db;
    int status = 0;
    try {
        status = run(args, system, emit, db);
    } catch (const ChatReaderFailure& failure) {
        db.close();
        removeSnapshot();
        // SQLite's reasons quote the file's own names, whatever bytes they hold.
        emit({{"type", "error"}, {"message", platform::repairUtf8(failure.what())}});
        return 1;
    }
    db.close();
    removeSnapshot();
    return status;
}

} // namespace tools
