// The pure rules of the thread's text selection: which rows take part, the
// selection between two points, the memo's key shifts when older history rows
// arrive in front, and the drag's autoscroll step.
#include "notch-surface/surface/Surface.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace notch {

namespace {

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

bool Surface::threadRowIsSelectable(std::string_view key) {
    return std::none_of(unselectableRowTails.begin(), unselectableRowTails.end(),
                        [key](const char* tail) { return endsWith(key, tail); });
}

bool Surface::threadRowIsMutable(std::string_view key) { return key == "live.vesk"; }

std::vector<Surface::RowSelection> Surface::rowSelections(std::size_t rowCount,
                                                          const std::function<const std::string&(std::size_t)>& keyAt,
                                                          const std::function<bool(std::size_t)>& selectable,
                                                          const std::function<std::size_t(std::size_t)>& lengthAt,
                                                          SelectionAnchor anchor, SelectionAnchor lead) {
    std::vector<RowSelection> out;
    if (rowCount == 0) return out;
    const int last = static_cast<int>(std::min<std::size_t>(rowCount - 1, std::numeric_limits<int>::max()));
    auto tidy = [last](SelectionAnchor p) {
        return SelectionAnchor{std::clamp(p.row, 0, last), std::max<std::int64_t>(p.ch, 0)};
    };
    SelectionAnchor start = tidy(anchor);
    SelectionAnchor end = tidy(lead);
    // Equal points keep the anchor first; either way round gives the same list.
    if (std::tie(end.row, end.ch) < std::tie(start.row, start.ch)) std::swap(start, end);
    const auto size = [](std::int64_t n) { return static_cast<std::size_t>(n); };
    for (int r = start.row; r <= end.row; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (!selectable(i)) continue;
        if (start.row == end.row) {
            if (end.ch > start.ch) out.push_back({keyAt(i), size(start.ch), size(end.ch - start.ch), false});
        } else if (r == start.row) {
            // Only the start row is measured: the rows after it run to its end.
            const std::size_t length = lengthAt(i);
            const std::size_t from = std::min(size(start.ch), length);
            if (length > from) out.push_back({keyAt(i), from, length - from, false});
        } else if (r == end.row) {
            if (end.ch > 0) out.push_back({keyAt(i), 0, size(end.ch), false});
        } else {
            out.push_back(RowSelection::wholeRow(keyAt(i)));
        }
    }
    return out;
}

bool Surface::selectionSurvives(SurfaceState newState, bool hadSelection, bool sameKey, bool sameText) {
    return newState != SurfaceState::dormant && hadSelection && sameKey && sameText;
}

std::string Surface::shiftedHistKey(const std::string& key, std::int64_t by) {
    static constexpr std::string_view head = "hist.";
    if (by == 0 || key.rfind(head, 0) != 0) return key;
    const auto numberEnd = key.find('.', head.size());
    if (numberEnd == std::string::npos) return key;
    const std::string_view number(key.data() + head.size(), numberEnd - head.size());
    std::int64_t n = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) return key;
    std::int64_t shifted = 0;
    if (__builtin_add_overflow(n, by, &shifted) || shifted < 0) return key;
    return std::string(head) + std::to_string(shifted) + key.substr(numberEnd);
}

Surface::SelectionMemo Surface::shiftedMemo(const SelectionMemo& memo, std::int64_t rows) {
    if (rows == 0) return memo;
    SelectionMemo out = memo;
    out.key = shiftedHistKey(memo.key, rows);
    for (auto& row : out.rows) row.key = shiftedHistKey(row.key, rows);
    out.texts.clear();
    for (const auto& [key, text] : memo.texts) out.texts.emplace(shiftedHistKey(key, rows), text);
    return out;
}

double Surface::dragAutoscrollDelta(double pointY, const platform::Rect& visible) {
    if (pointY < visible.minY()) return -std::min(dragAutoscrollStep + (visible.minY() - pointY) * 0.5, dragAutoscrollMax);
    if (pointY > visible.maxY()) return std::min(dragAutoscrollStep + (pointY - visible.maxY()) * 0.5, dragAutoscrollMax);
    return 0;
}

} // namespace notch
