#pragma once

#include "tools/screen-ocr/Observation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Lines whose tops lie in the same horizontal strip are read left to right, and
// strips from the top of the image down. The strip height follows the typical
// text height of the image but never drops below 0.6 % of the image height.
std::vector<Observation> inReadingOrder(const std::vector<Observation>& observations);

struct Assembly {
    std::string text;
    bool truncated = false;
};

// Joins the best reading of each line, in reading order, with line feeds, never
// exceeding `maxChars` characters (grapheme clusters, separators included).
Assembly assemble(const std::vector<Observation>& observations, std::int64_t maxChars, bool startedTruncated);

} // namespace tools
