#pragma once

#include "platform/gfx/Rect.h"
#include "platform/ui/Notifier.h"
#include "platform/ui/Screen.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

// One window of the window list, as any process may read it.
struct WindowInfo {
    int number = 0;
    // Global screen coordinates, bottom left origin, y up (as windows are placed).
    Rect frame;
    int level = 0;
    int ownerPid = 0;
    std::string ownerName;
    std::string title;
    double alpha = 1;
    bool onScreen = false;

    bool operator==(const WindowInfo&) const = default;
};

// The simulated window server of one desktop: its screens and the list of
// every process's windows, front to back. Windows of this process register
// here; the desktop description adds the windows of other applications.
class WindowServer {
public:
    const std::vector<Screen>& screens() const { return screens_; }
    // Replaces the display configuration, posting `screensDidChange` when it differs.
    void setScreens(std::vector<Screen> screens);
    Notifier<> screensDidChange;
    // The height of the primary screen, which turns frames into top-left bounds.
    double primaryScreenHeight() const { return screens_.empty() ? 0 : screens_.front().frame.maxY(); }
    // A frame (y up) as top-left global bounds (y down from the primary screen's top).
    Rect boundsOf(const Rect& frame) const;

    // Adds a window off screen and returns its number (a given positive number is kept
    // when free; otherwise the next unused one).
    int registerWindow(WindowInfo info);
    void unregisterWindow(int number);
    void setFrame(int number, const Rect& frame);
    void setLevel(int number, int level);
    void setAlpha(int number, double alpha);
    void setTitle(int number, std::string title);
    // Puts a window on screen in front of every window of its level or a lower one.
    void orderFront(int number);
    void orderOut(int number);

    std::optional<WindowInfo> window(int number) const;
    // Front to back: higher levels first, then the most recently ordered front.
    std::vector<WindowInfo> windowList(bool onScreenOnly = true) const;

    // The pointer in global coordinates (y up), the mouse buttons held (bit 0
    // the left, bit 1 the right, bit 2 the middle) and the modifier keys held,
    // as the last event delivered or injected left them.
    Point mouseLocation() const { return mouseLocation_; }
    unsigned pressedMouseButtons() const { return pressedButtons_; }
    unsigned modifierFlags() const { return modifierFlags_; }
    void setMouseLocation(Point location) { mouseLocation_ = location; }
    void setPressedMouseButtons(unsigned buttons) { pressedButtons_ = buttons; }
    void setModifierFlags(unsigned flags) { modifierFlags_ = flags; }

private:
    WindowInfo* find(int number);
    void placeInFront(std::size_t index);

    std::vector<Screen> screens_;
    // Every registered window, front to back.
    std::vector<WindowInfo> windows_;
    int nextNumber_ = 1;
    Point mouseLocation_{};
    unsigned pressedButtons_ = 0;
    unsigned modifierFlags_ = 0;
};

} // namespace platform
