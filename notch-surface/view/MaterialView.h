#pragma once

#include "platform/gfx/Path.h"
#include "platform/ui/EffectView.h"

#include <optional>

namespace notch {

// The behind-window material under the notch shape; never takes a click. Its
// mask follows the shape on every frame, so only the outline is kept then; the
// mask image is made from it when the material is drawn.
class MaterialView : public platform::EffectView {
public:
    explicit MaterialView(const platform::Rect& frame = {}) : platform::EffectView(frame) {}

    platform::View* hitTest(platform::Point) override { return nullptr; }

    const std::optional<platform::Path>& maskOutline() const { return maskOutline_; }
    // None removes the mask.
    void setMaskOutline(std::optional<platform::Path> outline);

    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;

private:
    std::optional<platform::Path> maskOutline_;
    bool maskStale_ = false;
};

} // namespace notch
