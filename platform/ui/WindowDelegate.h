#pragma once

namespace platform {

class Window;

// What a window tells its delegate. Every callback does nothing unless overridden.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual void windowDidBecomeKey(Window&) {}
    virtual void windowDidResignKey(Window&) {}
    virtual void windowDidChangeOcclusionState(Window&) {}
    virtual void windowDidMove(Window&) {}
    virtual void windowDidResize(Window&) {}
};

} // namespace platform
