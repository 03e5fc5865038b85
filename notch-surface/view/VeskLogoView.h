#pragma once

#include "platform/ui/View.h"

namespace notch {

class NotchView;

// The logo, drawn through the notch view's logo asset. Clicks pass through it.
class VeskLogoView : public platform::View {
public:
    explicit VeskLogoView(const platform::Rect& frame = {}) : platform::View(frame) {}

    platform::View* hitTest(platform::Point) override { return nullptr; }
    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;

    // Weak: empty once the notch view is gone, and then nothing is drawn.
    platform::WeakHandle<NotchView> glyphSource;
};

} // namespace notch
