#pragma once

#include "platform/desktop/Desktop.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/Notifier.h"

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
    bool ignoresMouseEvents = false;
    // The content's fill in captures, "#rrggbb"; empty: the appearance's default.
    std::string color;
    // No fill at all (not opaque, clear background): captures paint nothing for it.
    bool clear = false;

    bool operator==(const WindowInfo&) const = default;
};

// The window system as this process sees the machine: the desktop's screens and its
// one list of every process's windows, front to back. Windows of this process register
// here and join the desktop's model under their owner's pid, beside the windows the
// desktop description gave other applications, so window lists, hit tests, captures
// and the state file see them all. Frames here are y up; the desktop keeps top-left
// bounds.
class WindowServer {
public:
    explicit WindowServer(desktop::Desktop& desktop) : desktop_(desktop) {}
    WindowServer(const WindowServer&) = delete;
    WindowServer& operator=(const WindowServer&) = delete;

    desktop::Desktop& desktop() const { return desktop_; }

    std::vector<desktop::Screen> screens() const;
    // Replaces the display configuration, posting `screensDidChange` when it differs.
    // Windows registered here keep their frames (y up), as the window system keeps them.
    void setScreens(std::vector<desktop::Screen> screens);
    Notifier<> screensDidChange;
    // The height of the primary screen, which turns frames into top-left bounds.
    double primaryScreenHeight() const;
    // A frame (y up) as top-left global bounds (y down from the primary screen's top).
    Rect boundsOf(const Rect& frame) const;
    // A screen's frame and visible frame (less the menu bar, as tall as the safe-area
    // top or 24 points, unless the menu bar hides itself; there is no dock), y up.
    Rect frameOf(const desktop::Screen& screen) const;
    Rect visibleFrameOf(const desktop::Screen& screen) const;

    // Adds a window off screen and returns its number (a given positive number is kept
    // when free; otherwise the next unused one).
    int registerWindow(WindowInfo info);
    // Takes the window out of the list everywhere.
    void unregisterWindow(int number);
    void setFrame(int number, const Rect& frame);
    void setLevel(int number, int level);
    void setAlpha(int number, double alpha);
    void setTitle(int number, std::string title);
    void setIgnoresMouseEvents(int number, bool ignores);
    void setColor(int number, std::string color);
    void setClear(int number, bool clear);
    // Puts a window on screen in front of every window of its level or a lower one.
    void orderFront(int number);
    void orderOut(int number);
    // Puts a window on screen directly above another one (of any process) in the list;
    // in front of its level when that window is not listed.
    void orderAbove(int number, int relativeTo);

    std::optional<WindowInfo> window(int number) const;
    // Front to back: higher levels first, then the most recently ordered front.
    std::vector<WindowInfo> windowList(bool onScreenOnly = true) const;

    // One on-screen window of any process as `visitOnScreenWindows` hands it over:
    // top-left global bounds, as other processes read the window list.
    struct ListedWindow {
        int number = 0;
        int ownerPid = 0;
        Rect bounds;
        int level = 0;
        double alpha = 1;
    };
    // Visits the on-screen windows front to back without copying the list, for
    // callers that read it every frame; `visit` must not call back into the desktop.
    template <class Visit>
    void visitOnScreenWindows(Visit&& visit) const {
        desktop_.read([&](const desktop::DesktopModel& model) {
            for (int number : model.windowOrder) {
                const desktop::WindowRecord* w = model.window(number);
                if (!w || !w->onScreen || w->minimized) continue;
                visit(ListedWindow{w->number, w->pid, w->bounds, w->layer, w->alpha});
            }
        });
    }
    // The top-left bounds of the first display whose bounds hold a top-left global
    // point, or none; reads no list.
    std::optional<Rect> displayBoundsContaining(Point point) const;
    // Whether a frame (y up) overlaps some screen, or there are no screens; reads no list.
    bool onSomeScreen(const Rect& frame) const;

    // The pointer in global coordinates (y up), the mouse buttons held (bit 0
    // the left, bit 1 the right, bit 2 the middle) and the modifier keys held,
    // as the last event delivered or injected left them.
    Point mouseLocation() const;
    unsigned pressedMouseButtons() const { return pressedButtons_; }
    unsigned modifierFlags() const { return modifierFlags_; }
    void setMouseLocation(Point location);
    void setPressedMouseButtons(unsigned buttons) { pressedButtons_ = buttons; }
    void setModifierFlags(unsigned flags) { modifierFlags_ = flags; }

private:
    desktop::Desktop& desktop_;
    // The windows registered here, whose y-up frames outlast a change of screens.
    std::vector<int> registered_;
    // Numbers are never handed out twice, even after their window is gone.
    int nextNumber_ = 1;
    unsigned pressedButtons_ = 0;
    unsigned modifierFlags_ = 0;
};

} // namespace platform
