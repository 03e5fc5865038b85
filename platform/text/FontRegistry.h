#pragma once

#include "platform/text/FontFace.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Makes the fonts of a file available to this process only (fontconfig's
// application fonts). False when the file is not a font fontconfig can read.
bool registerFontFile(const std::string& path);

// The face whose family, PostScript or full name is `name` (case-insensitive);
// nullptr when none is installed or registered.
std::shared_ptr<const FontFace> findFace(std::string_view name);

// The best face of `family` for a weight and slant, or nullptr when fontconfig
// would have to substitute another family.
std::shared_ptr<const FontFace> findFace(std::string_view family, int weight, bool italic);

// Whatever face fontconfig picks for a generic name ("sans-serif", "monospace");
// never null while any font is installed.
std::shared_ptr<const FontFace> substituteFace(std::string_view generic, int weight, bool italic);

} // namespace platform
