#pragma once

#include "hands-executor/files/Sweeps.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <string>

namespace hands {

// "move": puts each item of "from" into the folder "toDir" under its own name,
// one after another, reporting each as moved (or, for a volume, copied) or failed.
// `clock` dates what a replacement sends to the Trash.
platform::Json handsFilesMove(const platform::Json& files, HandsGeneration generation, const platform::Clock& clock);
// "rename": gives one item a new name in its own folder.
platform::Json handsFilesRename(const platform::Json& files, HandsGeneration generation, const platform::Clock& clock);

// The no-clobber move both verbs use: a rename on one volume, the verified copy
// and removal across volumes. Never replaces anything; throws a Failure.
void handsMoveNoClobber(const std::string& source, const std::string& destination, HandsGeneration generation);

} // namespace hands
