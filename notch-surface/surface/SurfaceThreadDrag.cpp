// The drag selection across thread rows: a modal loop that takes the pointer's
// events from the window's queue, follows the anchor row by its key while rows
// are rebuilt under it, and scrolls the thread when the pointer rests past
// its edges (periodic events keep it going while the pointer is still).
#include "notch-surface/surface/Surface.h"

#include "notch-surface/view/FirstMouseTextView.h"
#include "platform/ui/WindowServer.h"

#include <algorithm>

namespace notch {

namespace {

std::optional<int> rowIndexOfKey(const ThreadRows& rows, const std::string& key) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].key == key) return static_cast<int>(i);
    }
    return std::nullopt;
}

} // namespace

bool Surface::trackThreadDrag(FirstMouseTextView& view, const platform::Event& event, bool extending) {
    const std::shared_ptr<platform::ScrollView> scroll = reader_.threadScroll;
    platform::View* doc = scroll ? scroll->documentView() : nullptr;
    if (!doc || view.threadRowKey.empty()) return false;
    const auto pressed = threadRowIndex(view);
    if (!pressed) return false;
    if (!extending || !thread_.selectionAnchor) {
        thread_.selectionAnchor =
            SelectionAnchor{*pressed, threadCharIndex(*pressed, doc->convertFrom(event.locationInWindow, nullptr))};
        clearThreadSelection();
    }
    SelectionAnchor anchor = *thread_.selectionAnchor;
    if (anchor.row < 0 || static_cast<std::size_t>(anchor.row) >= snapshot_.layout.threadRows.size()) return false;
    const std::string anchorKey = snapshot_.layout.threadRows[static_cast<std::size_t>(anchor.row)].key;

    beginKey(view);
    thread_.draggingThreadSelection = true;
    platform::Point pointer = event.locationInWindow;
    threadDragTo(anchor, doc->convertFrom(pointer, nullptr));

    application_.startPeriodicEvents(loop_, dragPeriodicDelay, dragPeriodicPeriod);
    bool escaped = false;
    for (;;) {
        auto next = application_.nextEvent(dragTrackingEventMask, loop_);
        if (!next || next->type == platform::EventType::leftMouseUp) break;
        if (next->type == platform::EventType::keyDown) {
            if (next->keyCode != escapeKeyCode) continue;
            escaped = true;
            break;
        }
        if (next->type == platform::EventType::leftMouseDragged) {
            pointer = next->locationInWindow;
        } else if ((application_.windowServer().pressedMouseButtons() & 1u) == 0) {
            break;
        }
        // Rows may have been laid out again meanwhile: the anchor follows its key.
        const auto anchorRow = rowIndexOfKey(snapshot_.layout.threadRows, anchorKey);
        if (!anchorRow) break;
        if (*anchorRow != anchor.row) {
            anchor.row = *anchorRow;
            thread_.selectionAnchor = anchor;
        }
        if (reader_.threadScroll != scroll || scroll->documentView() != doc) break;
        auto& clip = scroll->contentView();
        const platform::Rect visible = clip.bounds();
        const double delta = dragAutoscrollDelta(clip.convertFrom(pointer, nullptr).y, visible);
        if (delta != 0) {
            const double end = std::max(0.0, doc->frame().height - visible.height);
            const double y = std::clamp(visible.minY() + delta, 0.0, end);
            if (y != visible.minY()) {
                clip.scrollToPoint({visible.minX(), y});
                scroll->reflectScrolledClipView(clip);
                updateThreadResidency();
            }
        }
        threadDragTo(anchor, doc->convertFrom(pointer, nullptr));
    }

    if (escaped) {
        // Escape drops the half-made selection and the anchor.
        cancelThreadDrag();
    } else if (!thread_.threadSelection.spansRows()) {
        // Within one row the row's own text view keeps the selection.
        thread_.threadSelection.clear();
    }
    application_.stopPeriodicEvents();
    thread_.draggingThreadSelection = false;
    return true;
}

} // namespace notch
