// The pure rules of the thread's text selection: which rows take part, the
// selection between two points, the memo's key shifts when older history rows
// arrive in front, and the drag's autoscroll step.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/HistoryWindow.h"
#include "notch-surface/surface/RowSelectionWalk.h"

#include <algorithm>
#include <charconv>

namespace notch {

bool Surface::threadRowIsSelectable(std::string_view key) {
    // Every tail is a dot and a dotless word, so only the part from the last dot can match.
    const auto dot = key.rfind('.');
    if (dot == std::string_view::npos) return true;
    const std::string_view last = key.substr(dot);
    return std::none_of(unselectableRowTails.begin(), unselectableRowTails.end(),
                        [last](std::string_view tail) { return last == tail; });
}

bool Surface::threadRowIsMutable(std::string_view key) { return key == "live.vesk"; }

std::vector<Surface::RowSelection> Surface::rowSelections(std::size_t rowCount,
                                                          const std::function<const std::string&(std::size_t)>& keyAt,
                                                          const std::function<bool(std::size_t)>& selectable,
                                                          const std::function<std::size_t(std::size_t)>& lengthAt,
                                                          SelectionAnchor anchor, SelectionAnchor lead) {
    std::vector<RowSelection> out;
    fillRowSelections(out, rowCount, keyAt, selectable, lengthAt, anchor, lead);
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
    // Shifted keys no longer name the laid-out rows a run stands for: every row is spelled out.
    auto selected = memo.rows.rows();
    for (auto& row : selected) row.key = shiftedHistKey(row.key, rows);
    out.rows = std::move(selected);
    out.texts.clear();
    for (const auto& [key, text] : memo.texts) out.texts.emplace(shiftedHistKey(key, rows), text);
    return out;
}

std::optional<long long> Surface::memoHistoryRow(const SelectionMemo& memo) {
    auto row = LayoutEngine::threadRowIndex(memo.key);
    if (row) return row;
    memo.rows.forEach([&row](const std::string& key, const RowSelection&) {
        row = LayoutEngine::threadRowIndex(key);
        return !row;
    });
    return row;
}

double Surface::dragAutoscrollDelta(double pointY, const platform::Rect& visible) {
    if (pointY < visible.minY()) return -std::min(dragAutoscrollStep + (visible.minY() - pointY) * 0.5, dragAutoscrollMax);
    if (pointY > visible.maxY()) return std::min(dragAutoscrollStep + (pointY - visible.maxY()) * 0.5, dragAutoscrollMax);
    return 0;
}

} // namespace notch
