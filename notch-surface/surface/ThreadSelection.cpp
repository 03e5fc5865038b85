/*
 * Turns a thread's selection into a short list of entries, each a single row's range or a run of
 * whole rows, and answers queries by expanding them. Filling goes startFill, then put or putRun in
 * thread order, then endFill, which drops entries left over from a longer earlier fill. Until
 * endFill, used_ marks how many entries belong to the new fill.
 */
#include "notch-surface/surface/ThreadSelection.h"

namespace notch {

ThreadSelection::ThreadSelection(std::vector<RowSelection> rows) {
    entries_.reserve(rows.size());
    for (auto& row : rows) entries_.push_back({std::move(row)});
    used_ = entries_.size();
}

bool ThreadSelection::spansRows() const {
    int seen = 0;
    // Stops at the second row, so a run of thousands is not walked to its end.
    forEach([&seen](const std::string&, const RowSelection&) { return ++seen < 2; });
    return seen >= 2;
}

std::vector<RowSelection> ThreadSelection::rows() const {
    std::vector<RowSelection> out;
    forEach([&out](const std::string& key, const RowSelection& selection) {
        // The key comes from the callback argument because a run passes one shared selection whose
        // own key is empty.
        out.push_back({key, selection.location, selection.length, selection.whole});
        return true;
    });
    return out;
}

std::optional<RowSelection> ThreadSelection::find(const std::string& key, std::optional<std::size_t> index) const {
    for (const auto& entry : entries_) {
        if (!entry.isRun) {
            if (entry.single.key == key) return entry.single;
            continue;
        }
        if (!entry.selectable(key)) continue;
        // Rows laid out as they were when the run was made sit where they sat.
        if (index && *index >= entry.first && *index < entry.end && entry.rows[*index].key == key)
            return RowSelection::wholeRow(key);
        // The key is still at its old index but outside [first, end), so this run cannot cover it
        // and the walk is skipped.
        if (index && *index < entry.rows.size() && entry.rows[*index].key == key) continue;
        for (std::size_t i = entry.first; i < entry.end; ++i) {
            if (entry.rows[i].key == key) return RowSelection::wholeRow(key);
        }
    }
    return std::nullopt;
}

// The reference holds only until the following call, since growing entries_ may move them.
ThreadSelection::Entry& ThreadSelection::next() {
    if (used_ == entries_.size()) entries_.emplace_back();
    return entries_[used_++];
}

void ThreadSelection::put(const std::string& key, std::size_t location, std::size_t length, bool whole) {
    auto& entry = next();
    entry.single.key.assign(key);
    entry.single.location = location;
    entry.single.length = length;
    entry.single.whole = whole;
    entry.isRun = false;
    entry.rows.clear();
}

void ThreadSelection::putRun(const ThreadRows& rows, std::size_t first, std::size_t end, Selectable selectable) {
    auto& entry = next();
    entry.single = {};
    entry.isRun = true;
    entry.rows = rows;
    entry.first = first;
    entry.end = end;
    entry.selectable = selectable;
}

} // namespace notch
