#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"

#include <cstdint>
#include <vector>

namespace platform {

// A transparency group at full opacity clipped to a path, drawn without a group
// surface. Drawing goes straight onto the target, held to the path's pixel
// bounds; at the end the pixels the path covers only in part are blended back
// toward what they held before, by how much the path covers them. That is what
// compositing a group through the path's clip gives, to within rounding, for
// drawing that only paints over what is there. The path's coverage is kept
// between uses while the path and the mapping stay the same.
class InPlaceLayer {
public:
    // Starts the layer. False when the context cannot take one in place (a group
    // already open, a clip that is not whole device pixels, a rotated or skewed
    // mapping, a target that is not a plain 32-bit image); nothing has changed then.
    bool begin(GraphicsContext& context, const Path& clip);
    // Blends the part-covered pixels back and lifts the clip begin set.
    void end(GraphicsContext& context);

private:
    // Pixels of one row the path covers in part (or not at all) inside its bounds.
    struct Run {
        int y, x0, x1;
        std::size_t first; // where the run's coverage starts in `coverage_`
    };
    bool sameShape(const Path& clip, const double matrix[6]) const;
    void measure(const Path& clip, const double matrix[6]);

    std::vector<Path::Element> shape_;
    double matrix_[6] = {};
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0; // the path's device bounds, within the target
    std::vector<Run> runs_;
    std::vector<std::uint8_t> coverage_;
    std::vector<std::uint32_t> before_;
    bool open_ = false;
};

} // namespace platform
