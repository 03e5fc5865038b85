#pragma once

#include "platform/ui/Window.h"

namespace platform {

// A window for auxiliary content. A floating panel sits at the floating level;
// a panel hides when its application resigns active unless told otherwise.
class Panel : public Window {
public:
    using Window::Window;

    bool isFloatingPanel() const { return floating_; }
    void setFloatingPanel(bool floating) {
        floating_ = floating;
        setLevel(floating ? WindowLevel::floating : WindowLevel::normal);
    }
    bool becomesKeyOnlyIfNeeded = false;
    bool hidesOnDeactivate = true;
    bool worksWhenModal = false;

private:
    bool floating_ = false;
};

} // namespace platform
