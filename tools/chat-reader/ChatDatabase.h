#pragma once

#include "tools/chat-reader/Sqlite.h"

#include <optional>
#include <string>

namespace tools {

// The read-only URI of a database file. "%", "?" and "#" are escaped so that the
// URI names exactly that file, whatever characters its path holds.
std::string readOnlyUri(const std::string& path);

// The outcome of opening the live database read-only.
struct DirectOpen {
    Database db; // open, its schema read, and answering queries when `opened`
    bool opened = false;
    bool refusedForPrivacy = false; // the system refused access to the file
    std::string errorMessage;       // SQLite's message when neither of the above
};

DirectOpen openDirect(const std::string& dbPath);

// Copies the database with SQLite's online backup into a private snapshot file
// and opens the copy; nullopt when that fails or the copy's schema is refused
// (nothing is left behind then). Either connection holds one read of its file for
// its life (Database::loadSchema).
std::optional<Database> openSnapshot(const std::string& dbPath);

} // namespace tools
