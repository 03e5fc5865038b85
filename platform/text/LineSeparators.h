#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// One character, or a carriage return and line feed together, at which the
// text layout ends a line whatever its width: a line feed, a carriage return,
// U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR. The other characters
// Unicode calls mandatory breaks (the vertical tab, the form feed, NEL) lay out
// on the line they are on. In bytes of the text.
struct LineSeparator {
    std::size_t start = 0;
    std::size_t end = 0;
};

// The separators of a text, in order.
std::vector<LineSeparator> lineSeparators(std::string_view text);

} // namespace platform
