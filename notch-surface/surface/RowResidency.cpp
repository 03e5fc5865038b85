/*
 * Keeps views only for rows around the visible rectangle: an update first removes those beyond the
 * keep band, then builds the missing ones in the near band. Both the search and the early stop
 * rely on frames running top to bottom.
 */
#include "notch-surface/surface/RowResidency.h"

namespace notch {

void RowResidency::update(std::size_t rows, const FrameAt& frameAt, const platform::Rect& visible, platform::View& document,
                          const Builder& build) {
    const double keepTop = visible.minY() - keep_, keepBottom = visible.maxY() + keep_;
    for (auto entry = resident_.begin(); entry != resident_.end();) {
        const platform::Rect frame = entry->first < rows ? frameAt(entry->first) : platform::Rect{};
        // An index past the end of a shortened list is far by itself, and its frame is not asked
        // for.
        const bool far = entry->first >= rows || frame.maxY() < keepTop || frame.minY() > keepBottom;
        if (!far) {
            ++entry;
            continue;
        }
        for (const auto& view : entry->second) view->removeFromSuperview();
        entry = resident_.erase(entry);
    }
    // The rows run down the document, so the near ones are found by halving.
    const double nearTop = visible.minY() - near_, nearBottom = visible.maxY() + near_;
    // Ends on the first row whose bottom reaches nearTop, or on `rows` when none does, and then
    // nothing is built.
    std::size_t low = 0, high = rows;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (frameAt(mid).maxY() < nearTop)
            low = mid + 1;
        else
            high = mid;
    }
    for (std::size_t i = low; i < rows; ++i) {
        const platform::Rect frame = frameAt(i);
        if (frame.minY() > nearBottom) break;
        if (frame.maxY() < nearTop || resident_.count(i)) continue;
        Views views = build(i);
        for (const auto& view : views) document.addSubview(view);
        resident_.emplace(i, std::move(views));
        ++built_;
    }
}

} // namespace notch
