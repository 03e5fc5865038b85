#pragma once

#include <string>

namespace hands {

// Settles the replacement folder of that name in the folder when a replacement
// ended by a crash or a kill left it; one a running replacement holds (its lock)
// is left. The
// previous file is never removed: it goes back to its name when that is free and
// to the Trash otherwise, as the replacement would have sent it. Only the
// prepared new file, a copy the engine made, is removed. A folder that does not
// look as a replacement leaves it is left as it is.
void handsSweepReplacement(const std::string& folder, const std::string& name);

} // namespace hands
