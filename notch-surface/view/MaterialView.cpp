/*
 * Turns an outline into a mask image lazily: setting one marks it stale, and the next draw
 * rasterises it before the effect is painted.
 */
#include "notch-surface/view/MaterialView.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"

#include <cmath>
#include <memory>

namespace notch {

// Clearing drops the mask image at once, whereas a new outline leaves the old image in place until
// the next draw.
void MaterialView::setMaskOutline(std::optional<platform::Path> outline) {
    maskOutline_ = std::move(outline);
    maskStale_ = maskOutline_.has_value();
    if (!maskOutline_) setMaskImage(nullptr);
    setNeedsDisplay(true);
}

void MaterialView::draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) {
    if (maskStale_ && maskOutline_) {
        auto size = bounds();
        auto mask =
            std::make_shared<platform::Bitmap>(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
        {
            // The inner scope ends the drawing context before the bitmap is handed over.
            platform::GraphicsContext maskContext(*mask);
            maskContext.fill(*maskOutline_, platform::Color::black());
        }
        setMaskImage(std::move(mask));
        maskStale_ = false;
    }
    platform::EffectView::draw(context, dirtyRect);
}

} // namespace notch
