#include "platform/ui/DragSession.h"

#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowDelegate.h"

#include <algorithm>

namespace platform {
namespace {

bool holds(const View& root, const View* target) {
    if (&root == target) return true;
    return std::any_of(root.subviews().begin(), root.subviews().end(), [&](const auto& sub) { return holds(*sub, target); });
}

} // namespace

DragSession::DragSession(Window& window, Pasteboard& pasteboard, unsigned sourceOperationMask) : window_(window) {
    info_.pasteboard = &pasteboard;
    info_.sourceOperationMask = sourceOperationMask;
}

DragSession::~DragSession() {
    if (!finished_) exit();
}

bool DragSession::takes(const DraggingDestination& destination) const {
    std::vector<std::string> held = info_.pasteboard->types();
    const auto& wanted = destination.registeredDraggedTypes();
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](const std::string& type) { return std::find(held.begin(), held.end(), type) != held.end(); });
}

DraggingDestination* DragSession::destinationAt(Point location, View** view) const {
    *view = nullptr;
    for (View* v = window_.viewAt(location); v; v = v->superview()) {
        auto* destination = dynamic_cast<DraggingDestination*>(v);
        if (destination && takes(*destination)) {
            *view = v;
            return destination;
        }
    }
    Rect inside{0, 0, window_.frame().width, window_.frame().height};
    if (!inside.contains(location)) return nullptr;
    auto* window = dynamic_cast<DraggingDestination*>(&window_);
    if (window && takes(*window)) return window;
    auto* delegate = dynamic_cast<DraggingDestination*>(window_.delegate());
    if (delegate && takes(*delegate)) return delegate;
    return nullptr;
}

// The destination, unless its view has left the window since.
DraggingDestination* DragSession::liveDestination() const {
    if (!destinationView_) return target_;
    if (!window_.contentView() || !holds(*window_.contentView(), destinationView_)) return nullptr;
    return target_;
}

void DragSession::leave() {
    if (DraggingDestination* old = liveDestination()) old->draggingExited(info_);
    target_ = nullptr;
    destinationView_ = nullptr;
    info_.lastOperation = DragOperation::none;
}

unsigned DragSession::moveTo(Point location) {
    if (finished_) return DragOperation::none;
    info_.locationInWindow = location;
    View* view = nullptr;
    DraggingDestination* target = destinationAt(location, &view);
    if (target != target_ || !liveDestination()) {
        leave();
        if (!target) return DragOperation::none;
        target_ = target;
        destinationView_ = view;
        info_.lastOperation = target->draggingEntered(info_) & info_.sourceOperationMask;
        return info_.lastOperation;
    }
    info_.lastOperation = target->draggingUpdated(info_) & info_.sourceOperationMask;
    return info_.lastOperation;
}

bool DragSession::drop() {
    if (finished_) return false;
    finished_ = true;
    DraggingDestination* target = liveDestination();
    if (!target) return false;
    if (info_.lastOperation == DragOperation::none) {
        target->draggingExited(info_);
        target->draggingEnded(info_);
        return false;
    }
    bool performed = target->prepareForDragOperation(info_) && target->performDragOperation(info_);
    if (performed) target->concludeDragOperation(info_);
    if (DraggingDestination* still = liveDestination()) still->draggingEnded(info_);
    return performed;
}

void DragSession::exit() {
    if (finished_) return;
    finished_ = true;
    DraggingDestination* target = liveDestination();
    View* view = destinationView_;
    leave();
    // Being told it was exited may have taken the view out of the window.
    bool stillThere = !view || (window_.contentView() && holds(*window_.contentView(), view));
    if (target && stillThere) target->draggingEnded(info_);
}

} // namespace platform
