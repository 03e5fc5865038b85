#pragma once

#include "notch-surface/surface/Surface.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace notch {

// Whole rows as they are: no row is frozen at a length.
struct KeepWholeRows {
    std::optional<std::size_t> operator()(std::size_t) const { return std::nullopt; }
};

// A list of row selections filled in place, one entry a row.
class RowSelectionFill {
public:
    explicit RowSelectionFill(std::vector<Surface::RowSelection>& out) : out_(out) {}
    ~RowSelectionFill() { out_.resize(used_); }
    RowSelectionFill(const RowSelectionFill&) = delete;
    RowSelectionFill& operator=(const RowSelectionFill&) = delete;

    void reserve(std::size_t rows) { out_.reserve(rows); }
    void put(const std::string& key, std::size_t location, std::size_t length, bool whole) {
        if (used_ == out_.size()) out_.emplace_back();
        auto& entry = out_[used_++];
        entry.key.assign(key);
        entry.location = location;
        entry.length = length;
        entry.whole = whole;
    }
    // Where a run of whole rows from `row` can end as one entry: nowhere, here.
    std::size_t wholeRunEnd(std::size_t row, std::size_t) const { return row; }
    void putRun(std::size_t, std::size_t) {}

private:
    std::vector<Surface::RowSelection>& out_;
    std::size_t used_ = 0;
};

// The walk behind `Surface::rowSelections`, filling `out` in place so that a
// drag that selects again on every pointer event reuses its storage. Only the
// start row is measured, and a whole row that `frozenAt` gives a length for.
// Middle rows the fill takes as one run (`wholeRunEnd` past the row) are not
// asked about one by one.
template <class Fill, class KeyAt, class Selectable, class LengthAt, class FrozenAt = KeepWholeRows>
void fillRowSelections(Fill& out, std::size_t rowCount, const KeyAt& keyAt, const Selectable& selectable,
                       const LengthAt& lengthAt, Surface::SelectionAnchor anchor, Surface::SelectionAnchor lead,
                       const FrozenAt& frozenAt = {}) {
    using Anchor = Surface::SelectionAnchor;
    auto put = [&out](const std::string& key, std::size_t location, std::size_t length, bool whole) {
        out.put(key, location, length, whole);
    };
    if (rowCount > 0) {
        const int last = static_cast<int>(std::min<std::size_t>(rowCount - 1, std::numeric_limits<int>::max()));
        auto tidy = [last](Anchor p) { return Anchor{std::clamp(p.row, 0, last), std::max<std::int64_t>(p.ch, 0)}; };
        Anchor start = tidy(anchor);
        Anchor end = tidy(lead);
        // Equal points keep the anchor first; either way round gives the same list.
        if (std::tie(end.row, end.ch) < std::tie(start.row, start.ch)) std::swap(start, end);
        const auto size = [](std::int64_t n) { return static_cast<std::size_t>(n); };
        out.reserve(static_cast<std::size_t>(end.row - start.row) + 1);
        for (int r = start.row; r <= end.row; ++r) {
            const auto i = static_cast<std::size_t>(r);
            if (r != start.row && r != end.row) {
                const std::size_t runEnd = out.wholeRunEnd(i, static_cast<std::size_t>(end.row));
                if (runEnd > i) {
                    out.putRun(i, runEnd);
                    r = static_cast<int>(runEnd) - 1;
                    continue;
                }
            }
            if (!selectable(i)) continue;
            if (start.row == end.row) {
                if (end.ch > start.ch) put(keyAt(i), size(start.ch), size(end.ch - start.ch), false);
            } else if (r == start.row) {
                const std::size_t length = lengthAt(i);
                const std::size_t from = std::min(size(start.ch), length);
                if (length > from) put(keyAt(i), from, length - from, false);
            } else if (r == end.row) {
                if (end.ch > 0) put(keyAt(i), 0, size(end.ch), false);
            } else if (auto frozen = frozenAt(i)) {
                put(keyAt(i), 0, *frozen, false);
            } else {
                put(keyAt(i), 0, 0, true);
            }
        }
    }
}

// The same walk into a list of its own.
template <class KeyAt, class Selectable, class LengthAt, class FrozenAt = KeepWholeRows>
void fillRowSelections(std::vector<Surface::RowSelection>& out, std::size_t rowCount, const KeyAt& keyAt,
                       const Selectable& selectable, const LengthAt& lengthAt, Surface::SelectionAnchor anchor,
                       Surface::SelectionAnchor lead, const FrozenAt& frozenAt = {}) {
    RowSelectionFill fill(out);
    fillRowSelections(fill, rowCount, keyAt, selectable, lengthAt, anchor, lead, frozenAt);
}

} // namespace notch
