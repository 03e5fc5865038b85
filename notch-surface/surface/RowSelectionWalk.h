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

// The walk behind `Surface::rowSelections`, filling `out` in place so that a
// drag that selects again on every pointer event reuses its storage. Only the
// start row is measured, and a whole row that `frozenAt` gives a length for.
template <class KeyAt, class Selectable, class LengthAt, class FrozenAt = KeepWholeRows>
void fillRowSelections(std::vector<Surface::RowSelection>& out, std::size_t rowCount, const KeyAt& keyAt,
                       const Selectable& selectable, const LengthAt& lengthAt, Surface::SelectionAnchor anchor,
                       Surface::SelectionAnchor lead, const FrozenAt& frozenAt = {}) {
    using Anchor = Surface::SelectionAnchor;
    std::size_t used = 0;
    auto put = [&](const std::string& key, std::size_t location, std::size_t length, bool whole) {
        if (used == out.size()) out.emplace_back();
        auto& entry = out[used++];
        entry.key.assign(key);
        entry.location = location;
        entry.length = length;
        entry.whole = whole;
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
    out.resize(used);
}

} // namespace notch
