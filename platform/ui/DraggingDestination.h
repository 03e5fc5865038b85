#pragma once

#include "platform/gfx/Rect.h"

#include <string>
#include <vector>

namespace platform {

class Pasteboard;

// The operations a drag offers and a destination accepts, as bits.
namespace DragOperation {
constexpr unsigned none = 0;
constexpr unsigned copy = 1;
constexpr unsigned link = 2;
constexpr unsigned generic = 4;
constexpr unsigned privateOperation = 8;
constexpr unsigned move = 16;
constexpr unsigned deleteOperation = 32;
constexpr unsigned every = ~0u;
} // namespace DragOperation

// What a destination learns of a drag over it.
struct DraggingInfo {
    Pasteboard* pasteboard = nullptr;
    Point locationInWindow{};
    unsigned sourceOperationMask = DragOperation::every;
    int sequenceNumber = 0;
    // The operation the destination answered last in this drag.
    unsigned lastOperation = DragOperation::none;
};

// A view that takes drops mixes this in and registers the pasteboard types it
// takes; a drag reaches it only while the drag pasteboard holds one of them.
class DraggingDestination {
public:
    virtual ~DraggingDestination() = default;

    void registerForDraggedTypes(std::vector<std::string> types) { draggedTypes_ = std::move(types); }
    void unregisterDraggedTypes() { draggedTypes_.clear(); }
    const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }

    // The operation the destination would do; none refuses the drop.
    virtual unsigned draggingEntered(const DraggingInfo&) { return DragOperation::none; }
    // Unless overridden, keeps the answer entered gave.
    virtual unsigned draggingUpdated(const DraggingInfo& info) { return info.lastOperation; }
    virtual void draggingExited(const DraggingInfo&) {}
    virtual bool prepareForDragOperation(const DraggingInfo&) { return true; }
    virtual bool performDragOperation(const DraggingInfo&) { return false; }
    virtual void concludeDragOperation(const DraggingInfo&) {}
    // The drag is over, dropped here or not.
    virtual void draggingEnded(const DraggingInfo&) {}

private:
    std::vector<std::string> draggedTypes_;
};

} // namespace platform
