#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notch {

struct MDTable {
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    // Index of the first line after the table.
    std::size_t end = 0;
};

// The cells of a table line: trimmed, one outer "|" dropped at each end, split at every "|".
std::vector<std::string> mdTableCells(std::string_view line);
// A rule line: two or more cells, each of "-" and ":" only, with a "-".
bool mdTableIsRule(std::string_view line);
// The table that starts at `index` (header, rule, rows), or nullopt.
std::optional<MDTable> mdTableAt(const std::vector<std::string_view>& lines, std::size_t index);

} // namespace notch
