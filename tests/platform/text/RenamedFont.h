#pragma once

#include <string>

namespace vesk::test {

// Writes a copy of an installed font (DejaVu Sans) whose family name is
// `family` (exactly 11 characters), so a test can register a face that no
// system font can stand in for. Returns false when the source font is missing.
bool writeRenamedFont(const std::string& path, const std::string& family);

} // namespace vesk::test
