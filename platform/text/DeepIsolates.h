#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// Where the isolates of direction lie that open deeper than the library that
// resolves direction holds (the levels it opens would pass 125, or an
// embedding before them already did), and the ends that close them: the byte
// offsets of each, in order, walking the text's paragraphs as the layout
// walks them. Such an isolate changes no level and its end closes nothing, so
// they can go; kept, they put that library's state out of step with the
// text, and past a few of them it reads memory it has freed. Empty, and
// found at the cost of a byte search, for a text that cannot open that deep.
std::vector<std::size_t> deepIsolates(std::string_view text);

} // namespace platform
