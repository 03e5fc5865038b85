#pragma once

#include "platform/gfx/Rect.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace notch {

// Which rows of a scrolled document have views. A list can hold a hundred
// thousand rows, so only the rows near the visible area are built: a row is
// built when it comes within the near distance of it and dropped when it is
// farther than the keep distance; between the two it stays as it is. The rows
// are given by their frames in document coordinates, top to bottom, none
// overlapping the next.
class RowResidency {
public:
    using Views = std::vector<std::shared_ptr<platform::View>>;
    using FrameAt = std::function<platform::Rect(std::size_t row)>;
    using Builder = std::function<Views(std::size_t row)>;

    RowResidency(double nearDistance, double keepDistance) : near_(nearDistance), keep_(keepDistance) {}

    // Drops the far rows and builds the near ones that have no views, adding
    // their views to `document` in order.
    void update(std::size_t rows, const FrameAt& frameAt, const platform::Rect& visible, platform::View& document,
                const Builder& build);
    // Forgets every row; their views stay where they are (the document goes with them).
    void clear() { resident_.clear(); }
    std::size_t residentRows() const { return resident_.size(); }
    // Rows built since the residency was made.
    std::size_t rowsBuilt() const { return built_; }

private:
    double near_, keep_;
    std::map<std::size_t, Views> resident_;
    std::size_t built_ = 0;
};

} // namespace notch
