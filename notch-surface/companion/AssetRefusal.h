#pragma once

#include <string>

namespace notch {

// Reports a present asset file that was refused: one "log" line naming the
// file and the reason, once per file for the life of the process (the surface
// has no other error channel, and a folder is read again on every search).
void reportAssetRefusal(const std::string& file, const std::string& reason);

} // namespace notch
