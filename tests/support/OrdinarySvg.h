#pragma once

#include <string>
#include <vector>

namespace vesk::test {

// SVG documents as charts, pages and drawings are made, each of which a renderer
// draws in well under a second, but each larger in one count (points of a line,
// dots, characters, filtered elements, a filter's radius, a dash pattern) than a
// small drawing. Each has a large heading at its top, so a reader of the picture's
// text can be checked on it.
struct OrdinarySvg {
    std::string name; // a file name for it
    std::string document;
    std::string heading;
};

// All of them, made once.
const std::vector<OrdinarySvg>& ordinarySvgs();

} // namespace vesk::test
