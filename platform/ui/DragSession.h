#pragma once

#include "platform/ui/DraggingDestination.h"

namespace platform {

class View;
class Window;

// A drag over one window, driven step by step: by a test, or by a backend
// that forwards the desktop's drags. It finds the destination under the
// pointer (the deepest view that registered a type the pasteboard holds;
// else the window itself, else the window's delegate, when they are
// destinations that registered such a type), tells it entered, updated and
// exited as the pointer moves, and performs the drop. Neither the window nor the pasteboard is owned; both must
// outlive the session.
class DragSession {
public:
    DragSession(Window& window, Pasteboard& pasteboard, unsigned sourceOperationMask = DragOperation::every);
    ~DragSession();
    DragSession(const DragSession&) = delete;
    DragSession& operator=(const DragSession&) = delete;

    // Moves the pointer to a point of the window; returns the operation the
    // destination under it answered (none without one).
    unsigned moveTo(Point locationInWindow);
    // Drops at the last point: the destination prepares and performs the
    // drop when it answered an operation the source offers. True when it performed it.
    bool drop();
    // Leaves the window without dropping.
    void exit();

    // The destination's view; null when the window or its delegate is the destination.
    View* destination() const { return destinationView_; }
    bool hasDestination() const { return target_ != nullptr; }
    unsigned operation() const { return info_.lastOperation; }

private:
    DraggingDestination* destinationAt(Point locationInWindow, View** view) const;
    bool takes(const DraggingDestination& destination) const;
    DraggingDestination* liveDestination() const;
    void leave();

    Window& window_;
    DraggingInfo info_;
    DraggingDestination* target_ = nullptr;
    View* destinationView_ = nullptr;
    bool finished_ = false;
};

} // namespace platform
