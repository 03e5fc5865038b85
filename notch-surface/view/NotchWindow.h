#pragma once

#include "platform/ui/Window.h"

namespace notch {

class Surface;

// The surface's borderless window. It may become key only while the input code
// allows it.
class NotchWindow : public platform::Window {
public:
    NotchWindow(platform::Application& application, const platform::Rect& contentRect, unsigned styleMask);

    bool canBecomeKeyWindow() const override { return allowKey; }

    bool allowKey = false;
    // The owning surface, which outlives its window; never owned from here.
    Surface* surface = nullptr;
};

} // namespace notch
