#pragma once

#include "platform/ui/Notifier.h"

#include <cstdint>
#include <optional>

namespace platform {

namespace desktop {
class Desktop;
}

// The user's system-wide display settings as the desktop holds them: read from its
// model, and changed there by tests (or the system) through the setters, each of
// which posts its notification only when the value changes.
class Workspace {
public:
    explicit Workspace(desktop::Desktop& desktop) : desktop_(desktop) {}
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The frontmost application's process id, or none; reads no list.
    std::optional<std::int32_t> frontmostApplicationPid() const;

    bool reduceMotion() const;
    bool reduceTransparency() const;
    bool darkAppearance() const;
    bool menuBarHidden() const;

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
    desktop::Desktop& desktop_;
};

} // namespace platform
