#pragma once

#include "notch-surface/companion/AssetFileIdentity.h"

#include <string>

namespace notch {

// Reports a present asset file that was refused: one "log" line naming the
// file and the reason, once per file for the life of the process (the surface
// has no other error channel, and a folder is read again on every search).
void reportAssetRefusal(const std::string& file, const std::string& reason);

// Reports a refused picture as above and remembers the refusal for the file as
// it stood when read: drawing a picture may take seconds on the main thread,
// and the same folders are searched on every "config".
void reportPictureRefusal(const std::string& file, const AssetFileIdentity& identity, const std::string& reason);

// Whether the picture at `file` was refused as it stands now: a file changed
// since, or another path, was not.
bool pictureRefusedBefore(const std::string& file, const AssetFileIdentity& identity);

} // namespace notch
