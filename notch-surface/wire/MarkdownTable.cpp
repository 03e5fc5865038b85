/*
 * Finds a pipe table in a list of lines and splits it into header and row cells. mdTableAt tests a
 * header line and the rule line under it, then gathers rows until the first line without a bar or
 * another rule line. Both it and the rule test cut lines with mdTableCells, and nothing is kept
 * between calls.
 */
#include "notch-surface/wire/MarkdownTable.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace notch {

std::vector<std::string> mdTableCells(std::string_view line) {
    std::string_view t = platform::trimBlanks(line);
    if (!t.empty() && t.front() == '|') t.remove_prefix(1);
    // Emptiness is tested again because a lone "|" is already used up by the strip above.
    if (!t.empty() && t.back() == '|') t.remove_suffix(1);
    std::vector<std::string> cells;
    while (true) {
        std::size_t bar = t.find('|');
        // The last piece has no bar, so the whole rest is taken: "a||b" gives "a", "" and "b", and
        // an empty line still gives one empty cell.
        cells.emplace_back(platform::trimBlanks(t.substr(0, bar)));
        if (bar == std::string_view::npos) break;
        t.remove_prefix(bar + 1);
    }
    return cells;
}

bool mdTableIsRule(std::string_view line) {
    // Any other ASCII character would stay inside a cell: most lines are
    // turned down here without splitting them.
    for (char c : line) {
        if (static_cast<unsigned char>(c) < 0x80 && c != '-' && c != ':' && c != '|' && c != ' ' && c != '\t') return false;
    }
    auto cells = mdTableCells(line);
    if (cells.size() < 2) return false;
    return std::all_of(cells.begin(), cells.end(), [](const std::string& cell) {
        // ":--|--:" passes; "::|--" fails because its first cell has no dash.
        return cell.find('-') != std::string::npos && cell.find_first_not_of("-:") == std::string::npos;
    });
}

static bool hasBar(std::string_view line) { return platform::trimBlanks(line).find('|') != std::string_view::npos; }

std::optional<MDTable> mdTableAt(const std::vector<std::string_view>& lines, std::size_t index) {
    if (index + 1 >= lines.size()) return std::nullopt;
    std::string_view head = lines[index];
    if (!hasBar(head) || mdTableIsRule(head) || !mdTableIsRule(lines[index + 1])) return std::nullopt;
    MDTable table;
    table.headers = mdTableCells(head);
    if (table.headers.size() < 2) return std::nullopt;
    std::size_t i = index + 2;
    for (; i < lines.size() && hasBar(lines[i]) && !mdTableIsRule(lines[i]); ++i) {
        auto cells = mdTableCells(lines[i]);
        // A row of blank cells is not stored, yet the loop moves past it, so it neither ends the
        // table nor stays behind as text. Stored rows keep their own cell count, which may differ
        // from the header's.
        if (std::any_of(cells.begin(), cells.end(), [](const std::string& c) { return !c.empty(); }))
            table.rows.push_back(std::move(cells));
    }
    if (table.rows.empty()) return std::nullopt;
    table.end = i;
    return table;
}

} // namespace notch
