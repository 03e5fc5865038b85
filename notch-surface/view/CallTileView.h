#pragma once

#include "platform/ui/View.h"

namespace notch {

// The round phone tile of a call row in the thread. Clicks pass through it.
class CallTileView : public platform::View {
public:
    explicit CallTileView(const platform::Rect& frame = {}) : platform::View(frame) {}

    platform::View* hitTest(platform::Point) override { return nullptr; }
    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;
};

} // namespace notch
