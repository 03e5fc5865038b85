#pragma once

#include "hands-executor/files/Sweeps.h"

#include <set>
#include <string>

namespace hands {

// Answers of a flush that mean the file system does not carry the request out,
// not that data was lost.
const std::set<int>& handsSyncNotDone();

// Every regular file and folder at or beneath `path` is synchronised, then the
// drive is asked once to empty its write cache. Throws handsFlushFailure, or
// "cancelled" when the generation goes stale between items. Symbolic links and
// special files are never opened; at most one descriptor is held at a time.
void handsFlush(const std::string& path, HandsGeneration generation);
// The same for one folder alone: its entries, as after a rename into it.
void handsFlushFolder(const std::string& path);

} // namespace hands
