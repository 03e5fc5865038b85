#pragma once

#include "platform/ui/Notifier.h"

namespace platform {

// The user's system-wide display settings, set from the desktop description
// or by tests. Each setter posts its notification only when the value changes.
class Workspace {
public:
    bool reduceMotion() const { return reduceMotion_; }
    bool reduceTransparency() const { return reduceTransparency_; }
    bool darkAppearance() const { return darkAppearance_; }
    bool menuBarHidden() const { return menuBarHidden_; }

    void setReduceMotion(bool on);
    void setReduceTransparency(bool on);
    void setDarkAppearance(bool on);
    void setMenuBarHidden(bool on);

    // The accessibility display options (reduce motion, reduce transparency) changed.
    Notifier<> accessibilityDisplayOptionsDidChange;
    // The system appearance turned light or dark.
    Notifier<> appearanceDidChange;
    Notifier<> menuBarHiddenDidChange;
    // The person moved to another space (Mission Control opening or closing also
    // posts it). Posted on the main thread, by the system or a test.
    Notifier<> activeSpaceDidChange;

private:
    bool reduceMotion_ = false;
    bool reduceTransparency_ = false;
    bool darkAppearance_ = false;
    bool menuBarHidden_ = false;
};

} // namespace platform
