#pragma once

#include "platform/ui/View.h"

namespace notch {

// The window's content view: holds the material under the painted surface. Only
// its subviews take clicks, never the stage itself.
class StageView : public platform::View {
public:
    explicit StageView(const platform::Rect& frame = {}) : platform::View(frame) {}

    platform::View* hitTest(platform::Point pointInSuperview) override;
};

} // namespace notch
