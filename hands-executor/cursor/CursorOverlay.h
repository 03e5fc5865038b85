#pragma once

namespace hands {

// What "act" asks of the on-screen cursor overlay. The default is the overlay
// switched off: every call returns at once and nothing is drawn.
class CursorOverlay {
public:
    virtual ~CursorOverlay() = default;
    // Hides the pointer at once, keeping its place for the next glide.
    virtual void standAside() {}
};

} // namespace hands
