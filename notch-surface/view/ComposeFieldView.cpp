/*
 * Hosts the compose editor in a rounded, filled box and passes presses and the text cursor on its
 * behalf. The editor is held weakly and may be gone, so each use takes the handle's pointer and
 * checks it first. Cursor handling follows the same rule as ComposeClipView: enter and move set
 * the I-beam, and exit gives back the arrow if this view set it.
 */
#include "notch-surface/view/ComposeFieldView.h"

#include "notch-surface/view/ComposeClipView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"

namespace notch {

ComposeFieldView::ComposeFieldView(const platform::Rect& frame) : platform::View(frame) {
    setAccessibilityElement(false);
    // The layer has to be requested before the lines below use it. Masking also cuts the content
    // at the rounded corners.
    setWantsLayer(true);
    layer()->setCornerRadius(cornerRadius);
    layer()->setMasksToBounds(true);
}

void ComposeFieldView::setFill(const platform::Color& color, bool animated) {
    platform::Layer* host = layer();
    // The layer's own colour is already the target while a fade runs, so asking for the same
    // colour again does not restart the fade.
    if (!host || host->backgroundColor() == color) return;
    platform::Animator* animator = host->animator();
    std::optional<platform::Transaction> transaction;
    // Stays alive until the method returns, so it also covers the final colour change.
    if (animator) transaction.emplace(*animator, !animated);
    if (animated) {
        // Starting from the colour on screen lets a fade that is turned round midway go on without
        // a jump.
        std::optional<platform::Color> shown =
            animator ? host->presentation(animator->now()).backgroundColor : host->backgroundColor();
        platform::Animation fill;
        fill.keyPath = "backgroundColor";
        if (shown) fill.from = *shown;
        fill.to = color;
        if (animator) fill.beginTime = animator->now();
        fill.duration = 0.12;
        fill.timing = platform::TimingFunction::easeInEaseOut();
        host->addAnimation(std::move(fill), "fill");
    } else {
        // A fade still running would hide the new colour until its end.
        host->removeAnimation("fill");
    }
    // The layer takes the final colour at once, so it is in place when the fade ends.
    host->setBackgroundColor(color);
}

void ComposeFieldView::mouseDown(const platform::Event& event) {
    platform::TextView* target = editor.get();
    // An editor that is gone or sits in another window gets no press; the view then handles it as
    // a plain view would.
    if (target && target->window() == window()) {
        target->mouseDown(event);
        return;
    }
    platform::View::mouseDown(event);
}

void ComposeFieldView::updateTrackingAreas() {
    platform::View::updateTrackingAreas();
    if (textCursorArea) removeTrackingArea(*textCursorArea);
    textCursorArea = addTrackingArea({}, ComposeClipView::textCursorAreaOptions).id;
}

void ComposeFieldView::viewDidMoveToWindow() {
    if (window()) updateTrackingAreas();
}

void ComposeFieldView::showTextCursor() {
    platform::Window* host = window();
    platform::TextView* target = editor.get();
    if (!host || !host->application() || !target) return;
    auto cursor = ComposeClipView::rowCursor(!host->ignoresMouseEvents(), target->isEditable());
    if (!cursor) return;
    host->application()->setCursor(*cursor);
    setTextCursor = true;
}

void ComposeFieldView::mouseEntered(const platform::Event& event) {
    platform::View::mouseEntered(event);
    showTextCursor();
}

void ComposeFieldView::mouseMoved(const platform::Event& event) {
    platform::View::mouseMoved(event);
    showTextCursor();
}

void ComposeFieldView::mouseExited(const platform::Event& event) {
    platform::View::mouseExited(event);
    platform::Window* host = window();
    if (setTextCursor && host && host->application() && host->application()->currentCursor() == platform::Cursor::iBeam)
        host->application()->setCursor(platform::Cursor::arrow);
    // The claim on the cursor ends with the exit, whether or not the arrow was set.
    setTextCursor = false;
}

} // namespace notch
