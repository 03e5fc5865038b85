#pragma once

#include "platform/ui/Panel.h"

namespace hands {

// A panel of the overlay: it never takes the keyboard or becomes the main window.
class VeskCursorPanel final : public platform::Panel {
public:
    using platform::Panel::Panel;

    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const { return false; }
};

} // namespace hands
