#pragma once

#include "notch-surface/layout/ThreadRows.h"
#include "platform/text/AttributedString.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notch {

// A row's selected range kept by row key; `whole` selects whatever text the
// row has (a flag of its own, so no arithmetic ever meets a marker length).
struct RowSelection {
    std::string key;
    std::size_t location = 0;
    std::size_t length = 0;
    bool whole = false;
    static RowSelection wholeRow(std::string key) { return {std::move(key), 0, 0, true}; }
    bool coversWholeRow() const { return whole; }
    // The range within a row text of `length` units: the whole text, or the kept range clamped to it.
    platform::TextRange resolved(std::size_t textLength) const {
        if (whole) return {0, textLength};
        const std::size_t start = std::min(location, textLength);
        return {start, std::min(length, textLength - start)};
    }
    bool operator==(const RowSelection&) const = default;
};

// The rows selected across the thread, in thread order. Whole rows in a row
// are kept as one run over the laid-out rows they lie in, so a selection
// across a hundred thousand rows is a few entries: a run stands for each of
// its rows whose key `selectable` accepts, as a whole-row selection.
class ThreadSelection {
public:
    using Selectable = bool (*)(std::string_view key);

    ThreadSelection() = default;
    ThreadSelection(std::vector<RowSelection> rows);
    ThreadSelection(std::initializer_list<RowSelection> rows) : ThreadSelection(std::vector<RowSelection>(rows)) {}

    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    // Whether it covers two rows or more.
    bool spansRows() const;
    // Visits every covered row in order as `visit(key, selection)` until it
    // returns false; in a run, `selection` is a whole-row one with no key.
    template <class Visit>
    void forEach(const Visit& visit) const;
    // Every covered row, one entry each.
    std::vector<RowSelection> rows() const;
    // The first selection covering `key`. `index`, where the key is laid out
    // now, spares a run its walk when the run's rows are laid out as they were.
    std::optional<RowSelection> find(const std::string& key, std::optional<std::size_t> index = std::nullopt) const;

    // Building, in thread order; `put` reuses the storage of earlier entries.
    void startFill() { used_ = 0; }
    void put(const std::string& key, std::size_t location, std::size_t length, bool whole);
    void putRun(const ThreadRows& rows, std::size_t first, std::size_t end, Selectable selectable);
    void endFill() { entries_.resize(used_); }

    bool operator==(const ThreadSelection& other) const { return rows() == other.rows(); }
    bool operator==(const std::vector<RowSelection>& other) const { return rows() == other; }

private:
    struct Entry {
        RowSelection single;
        // Set for a run of whole rows: [first, end) of `rows`.
        bool isRun = false;
        ThreadRows rows;
        std::size_t first = 0;
        std::size_t end = 0;
        Selectable selectable = nullptr;
    };
    Entry& next();

    std::vector<Entry> entries_;
    std::size_t used_ = 0;
};

template <class Visit>
void ThreadSelection::forEach(const Visit& visit) const {
    static const RowSelection whole{{}, 0, 0, true};
    for (const auto& entry : entries_) {
        if (!entry.isRun) {
            if (!visit(entry.single.key, entry.single)) return;
            continue;
        }
        for (std::size_t i = entry.first; i < entry.end; ++i) {
            const auto& key = entry.rows[i].key;
            if (entry.selectable(key) && !visit(key, whole)) return;
        }
    }
}

} // namespace notch
