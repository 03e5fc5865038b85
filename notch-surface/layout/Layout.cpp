/*
 * Answers lookups by key in a finished layout, scanning the thread rows in order and searching the
 * control map, with an empty result when nothing matches.
 */
#include "notch-surface/layout/Layout.h"

namespace notch {

std::optional<platform::Rect> Layout::threadRow(const std::string& key) const {
    for (const auto& row : threadRows)
        if (row.key == key) return row.rect;
    return std::nullopt;
}

const ThreadRow* Layout::takenLiveRow() const {
    // Searching backwards from position 0 matches only at the start.
    for (const auto& row : threadRows)
        if (row.key.rfind("live.taken.", 0) == 0) return &row;
    return nullptr;
}

std::optional<platform::Rect> Layout::control(const std::string& key) const {
    auto it = controls.find(key);
    if (it == controls.end()) return std::nullopt;
    return it->second;
}

} // namespace notch
