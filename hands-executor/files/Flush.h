#pragma once

#include "hands-executor/files/Sweeps.h"

#include <set>
#include <string>

namespace hands {

// Answers of a flush that mean the file system does not carry the request out,
// not that data was lost.
const std::set<int>& handsSyncNotDone();

// Every regular file and folder at or beneath `path` reaches the disk and the
// drive's write cache is emptied: a file by its own flush, a folder tree with its
// volume in one pass. Throws handsFlushFailure, or "cancelled" when the
// generation is stale first. Symbolic links and special files are never opened.
void handsFlush(const std::string& path, HandsGeneration generation);
// The same for one folder alone: its entries, as after a rename into it.
void handsFlushFolder(const std::string& path);

} // namespace hands
