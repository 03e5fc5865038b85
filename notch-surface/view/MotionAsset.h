#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"

#include <memory>
#include <optional>
#include <string>

namespace notch {

// The logo's motion asset as the notch view draws it. The asset reader builds
// one from an asset folder; the view only asks it to draw a pose.
class VeskMotionAsset {
public:
    virtual ~VeskMotionAsset() = default;
    // Draws the pose at `time` seconds (none: the still pose) into `rect`.
    virtual void draw(platform::GraphicsContext& context, const platform::Rect& rect, double alpha, std::optional<double> time,
                      bool lightSurface) const = 0;
    // The asset of the folder that holds the file at `path`; null when it cannot be read.
    static std::shared_ptr<const VeskMotionAsset> load(const std::string& besidePath);
};

} // namespace notch
