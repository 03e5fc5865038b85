#pragma once

#include "hands-executor/files/HandsCopy.h"
#include "hands-executor/files/HandsKept.h"

#include <string>

namespace hands {

// The most watches a removal run keeps open for items that stay.
inline constexpr int handsKeptWatchLimit = 64;

// Removes the source items of a landed copy, deepest first, each only once it is
// shown to be the item that was copied, unchanged, and matched by its copy at
// its final place. `source` is the top source item, `staged` the path its copy had
// while it was made (the prefix of every recorded copy path) and `to` where that
// copy now is. Whatever cannot be shown so stays, and the first item kept for each
// reason is in the answer. Never touches the copy; throws nothing.
HandsRemoval handsRemoveCopied(const HandsCopyRecord& record, const std::string& source, const std::string& staged,
                               const std::string& to, HandsGeneration generation);

} // namespace hands
