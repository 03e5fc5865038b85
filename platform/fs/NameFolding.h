#pragma once

#include <string>
#include <string_view>

namespace platform {

// A name folded the way the most forgiving file systems compare names: letter
// case, diacritics and character width ignored. Two names with the same folding
// may be one name on such a volume. Invalid UTF-8 is given back unchanged.
std::string looselyFolded(std::string_view name);

} // namespace platform
