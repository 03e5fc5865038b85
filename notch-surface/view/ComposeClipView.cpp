/*
 * Shows the I-beam while the pointer is over the compose row and puts the arrow back when it
 * leaves. A tracking area delivers the enter, move and exit events; the first two set the cursor,
 * and setTextCursor remembers it for the exit.
 */
#include "notch-surface/view/ComposeClipView.h"

#include "platform/ui/Application.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace notch {

void ComposeClipView::updateTrackingAreas() {
    platform::ClipView::updateTrackingAreas();
    // The old area goes first, or each update would add another one and events would arrive
    // several times.
    if (textCursorArea) removeTrackingArea(*textCursorArea);
    textCursorArea = addTrackingArea({}, textCursorAreaOptions).id;
}

void ComposeClipView::viewDidMoveToWindow() {
    platform::ClipView::viewDidMoveToWindow();
    if (window()) updateTrackingAreas();
}

void ComposeClipView::showTextCursor() {
    platform::Window* host = window();
    if (!host || !host->application()) return;
    auto* text = dynamic_cast<platform::TextView*>(documentView());
    // A click-through window leaves the cursor to whatever lies beneath.
    auto cursor = rowCursor(!host->ignoresMouseEvents(), text && text->isEditable());
    if (!cursor) return;
    host->application()->setCursor(*cursor);
    setTextCursor = true;
}

void ComposeClipView::mouseEntered(const platform::Event& event) {
    platform::ClipView::mouseEntered(event);
    showTextCursor();
}

void ComposeClipView::mouseMoved(const platform::Event& event) {
    platform::ClipView::mouseMoved(event);
    showTextCursor();
}

void ComposeClipView::mouseExited(const platform::Event& event) {
    platform::ClipView::mouseExited(event);
    platform::Window* host = window();
    // Only the I-beam this view set goes back; a cursor someone else set since stays.
    if (setTextCursor && host && host->application() && host->application()->currentCursor() == platform::Cursor::iBeam)
        host->application()->setCursor(platform::Cursor::arrow);
    // Cleared even if the cursor was not changed back, so a later exit does not act on an old
    // claim.
    setTextCursor = false;
}

} // namespace notch
