#pragma once

#include <optional>
#include <string>

// The private copy of the Messages database. It lives in a folder of its own that
// only this user can enter, and is removed, with SQLite's companion files, however
// the run ends: normally, by an error, or by SIGTERM, SIGINT or SIGHUP.
namespace tools {

// Installs the signal handlers (which remove the copy and end with status 143)
// and the at-exit action that removes it.
void installSnapshotCleanup();

// Creates the private folder "vesk-chatdb-<pid>-XXXXXX" and, exclusively and with mode 0600, the empty copy
// file "vesk-chatdb-<pid>.sqlite" in it. Returns its path; nullopt when either fails.
std::optional<std::string> createSnapshotFile();

// Removes the copy, its "-wal", "-shm" and "-journal" files and the private folder,
// ignoring every error. Does nothing when no copy exists.
void removeSnapshot();

// Removes the private copies that runs ended by SIGKILL (or a crash) left behind:
// this user's folders "vesk-chatdb-<pid>-XXXXXX" of a process that no longer
// exists, empty ones included, and older "vesk-chatdb-XXXXXX" folders whose copy
// names such a process. Folders of runs still alive, of other users, or holding
// anything else are left alone.
void removeOrphanedSnapshots();

// The system temporary folder, ending with a path separator.
std::string temporaryFolder();

} // namespace tools
