#include "platform/ui/DragSession.h"

#include "platform/ui/Pasteboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {
namespace {

bool holds(const View& root, const View* target)
{
    if (&root == target) return true;
    return std::any_of(root.subviews().begin(), root.subviews().end(), [&](const auto& sub) { return holds(*sub, target); });
}

} // namespace

DragSession::DragSession(Window& window, Pasteboard& pasteboard, unsigned sourceOperationMask) : window_(window)
{
    info_.pasteboard = &pasteboard;
    info_.sourceOperationMask = sourceOperationMask;
}

DragSession::~DragSession()
{
    if (!finished_) exit();
}

DraggingDestination* DragSession::destinationAt(Point location, View** view) const
{
    std::vector<std::string> held = info_.pasteboard->types();
    for (View* v = window_.viewAt(location); v; v = v->superview()) {
        auto* destination = dynamic_cast<DraggingDestination*>(v);
        if (!destination) continue;
        const auto& wanted = destination->registeredDraggedTypes();
        bool takes = std::any_of(wanted.begin(), wanted.end(),
            [&](const std::string& type) { return std::find(held.begin(), held.end(), type) != held.end(); });
        if (!takes) continue;
        *view = v;
        return destination;
    }
    *view = nullptr;
    return nullptr;
}

// The destination, unless its view has left the window since.
DraggingDestination* DragSession::liveDestination() const
{
    if (!destination_ || !window_.contentView() || !holds(*window_.contentView(), destination_)) return nullptr;
    return dynamic_cast<DraggingDestination*>(destination_);
}

void DragSession::leave()
{
    if (DraggingDestination* old = liveDestination()) old->draggingExited(info_);
    destination_ = nullptr;
    info_.lastOperation = DragOperation::none;
}

unsigned DragSession::moveTo(Point location)
{
    if (finished_) return DragOperation::none;
    info_.locationInWindow = location;
    View* view = nullptr;
    DraggingDestination* target = destinationAt(location, &view);
    if (view != destination_ || !liveDestination()) {
        leave();
        if (!target) return DragOperation::none;
        destination_ = view;
        info_.lastOperation = target->draggingEntered(info_) & info_.sourceOperationMask;
        return info_.lastOperation;
    }
    info_.lastOperation = target->draggingUpdated(info_) & info_.sourceOperationMask;
    return info_.lastOperation;
}

bool DragSession::drop()
{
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

void DragSession::exit()
{
    if (finished_) return;
    finished_ = true;
    View* view = liveDestination() ? destination_ : nullptr;
    leave();
    if (view && window_.contentView() && holds(*window_.contentView(), view))
        dynamic_cast<DraggingDestination*>(view)->draggingEnded(info_);
}

} // namespace platform
