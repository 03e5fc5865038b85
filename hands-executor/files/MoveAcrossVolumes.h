#pragma once

#include "hands-executor/files/Sweeps.h"

#include <string>
#include <vector>

namespace hands {

// Moves the item at `source` to `destination`, whose folder lies on another
// volume, by a verified copy: the copy is made and flushed in a locked staging
// folder beside the destination, put on its name by the no-clobber rename, and
// only then is each source item removed, once checked against its copy. A crash
// at any point leaves the untouched source, or the landed copy beside the
// untouched or partly removed source. With `copyVolume` the source is a volume's
// root: its contents are copied into a new folder, its metadata folders left out
// (their names are the answer, sorted), and nothing is removed. Throws a Failure
// whose message says what was and was not done.
std::vector<std::string> handsMoveAcrossVolumes(const std::string& source, const std::string& destination,
                                                HandsGeneration generation, bool copyVolume);

} // namespace hands
