/*
 * Decides, for text on the surface, whether a press, scroll or hit belongs to the text view or to
 * the surface. A press becomes a thread selection, a plain text press, or a text press that
 * mouseUp may still report as a click through pendingForward_. Without a surface, presses and
 * scrolls go to the base text view. The file also builds selectable labels, whose frames are
 * taller than their rows, and applies the ink for selectable text.
 */
#include "notch-surface/view/FirstMouseTextView.h"

#include "notch-surface/view/CodeChipLayoutManager.h"
#include "notch-surface/view/TextInk.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowServer.h"

#include <algorithm>
#include <cmath>

namespace notch {

FirstMouseTextView::FirstMouseTextView(const platform::Rect& frame) : platform::TextView(frame) {
    // Rendered markdown's code shows as chips and cards.
    setLayoutManager(std::make_shared<CodeChipLayoutManager>());
}

void FirstMouseTextView::setSurface(NotchInput* surface) {
    surface_ = surface;
    applyInk();
}

void FirstMouseTextView::setWashInk(std::optional<platform::Color> ink) {
    washInk_ = ink;
    applyInk();
}

// The wash ink wins over the surface's ink. With neither, nothing is applied, so the text keeps
// the colours it has.
void FirstMouseTextView::applyInk() {
    std::optional<platform::Color> ink = washInk_;
    if (!ink && surface_) ink = surface_->selectableTextInk();
    if (ink) TextInk::apply(*this, *ink);
}

// Adds the slack above and below the row, and labelRowRect takes it off again in the view's own
// coordinates. With a slack of 2, a row at y 10 and height 16 gets a frame at y 8 and height 20,
// and its row rect is y 2, height 16.
platform::Rect FirstMouseTextView::labelFrame(const platform::Rect& rect) {
    return {rect.minX(), rect.minY() - labelOverhangSlack, rect.width, rect.height + 2 * labelOverhangSlack};
}

platform::Rect FirstMouseTextView::labelRowRect(const platform::Rect& frame) {
    return {0, labelOverhangSlack, frame.width, std::max(0.0, frame.height - 2 * labelOverhangSlack)};
}

std::shared_ptr<FirstMouseTextView> FirstMouseTextView::selectableLabel(const platform::Rect& rect, const std::string& text,
                                                                        const platform::Font& font, const platform::Color& color,
                                                                        int lines, const std::string& key,
                                                                        platform::TextAlignment align, bool truncateTail,
                                                                        double leading) {
    auto view = std::make_shared<FirstMouseTextView>(labelFrame(rect));
    view->controlKey = key;
    view->labelRow = true;
    view->setEditable(false);
    view->setSelectable(true);
    // The vertical inset equals the slack added by labelFrame, which puts the text back at the
    // row's top; the two must change together.
    view->textContainerInset = {labelTextInsetX, labelOverhangSlack};
    view->maximumNumberOfLines = std::max(0, lines);
    // Applies to several lines only. A single line is truncated at its tail whatever truncateTail
    // says.
    view->truncatesLastLine = lines > 1 && truncateTail;
    platform::ParagraphStyle style;
    // Several lines wrap by word and the last of them is cut by the line count;
    // one line is cut by its paragraph style at the container's edge.
    style.lineBreakMode = lines == 1 ? platform::LineBreakMode::truncatingTail : platform::LineBreakMode::wordWrapping;
    style.alignment = align;
    style.lineSpacing = std::max(0.0, leading);
    view->setDefaultParagraphStyle(style);
    platform::TextAttributes attributes;
    attributes.font = font;
    attributes.foreground = color;
    attributes.paragraphStyle = style;
    // The styles and attributes are in place before setString, so the text is set with them.
    view->setTypingAttributes(attributes);
    view->setString(text);
    return view;
}

// Only a single click without control or option qualifies, and shift also needs an anchor to
// extend from. A double click, or a shift click with no anchor, is left to the text view.
bool FirstMouseTextView::startsThreadSelection(bool inThread, int clickCount, unsigned modifiers, bool hasAnchor) {
    using namespace platform::ModifierFlags;
    if (!inThread || clickCount != 1) return false;
    if ((modifiers & control) != 0 || (modifiers & option) != 0) return false;
    return (modifiers & shift) == 0 || hasAnchor;
}

platform::Point FirstMouseTextView::globalPointer() const {
    auto* w = window();
    // Falls back to the zero point when the view has no window or the window no application.
    return w && w->application() ? w->application()->windowServer().mouseLocation() : platform::Point{};
}

platform::Point FirstMouseTextView::onScreen(const platform::Event& event) const {
    platform::Point p = event.locationInWindow;
    // Adds the window's origin so that the result can be compared with globalPointer; an event
    // without a window keeps its point unchanged.
    if (event.window) p = {p.x + event.window->frame().x, p.y + event.window->frame().y};
    return p;
}

bool FirstMouseTextView::pointerStayed(platform::Point from) const {
    const platform::Point now = globalPointer();
    return std::hypot(now.x - from.x, now.y - from.y) < clickSlop;
}

void FirstMouseTextView::mouseDown(const platform::Event& event) {
    // Drops whatever an earlier press left behind. The thread path below returns without setting
    // it again, so mouseUp cannot report the same click a second time.
    pendingForward_.reset();
    if (surface_ && startsThreadSelection(inThread, event.clickCount, event.modifierFlags, surface_->hasSelectionAnchor()) &&
        surface_->trackThreadDrag(*this, event, event.has(platform::ModifierFlags::shift))) {
        // A press that selected nothing anywhere is a click on the notch.
        if (clickForwards && selectedRange().length == 0 && surface_->threadSelectionEmpty() && surface_->hasSelectionAnchor() &&
            pointerStayed(onScreen(event))) {
            surface_->labelClicked(event);
        }
        return;
    }
    if (surface_) surface_->beginKey(*this);
    if (!clickForwards || !surface_) {
        platform::TextView::mouseDown(event);
        return;
    }
    // The text system takes the press; the release decides whether it was a click.
    pendingForward_ = PendingForward{globalPointer(), selectedRange().length > 0};
    // The pointer and the selection are recorded before this call because the text view may change
    // the selection. A click that only clears an existing selection is thus not taken for a click
    // on the notch.
    platform::TextView::mouseDown(event);
}

void FirstMouseTextView::mouseUp(const platform::Event& event) {
    // Taken out before the base call, so one press can be forwarded at most once. The click counts
    // only if nothing was selected before or after it and the pointer stayed within the slop.
    auto pending = std::exchange(pendingForward_, std::nullopt);
    platform::TextView::mouseUp(event);
    if (!pending || !surface_) return;
    if (!pending->hadSelection && pointerStayed(pending->pointer) && selectedRange().length == 0) surface_->labelClicked(event);
}

void FirstMouseTextView::scrollWheel(const platform::Event& event) {
    if (!surface_) {
        platform::TextView::scrollWheel(event);
        return;
    }
    auto* scroll = enclosingScrollView();
    // The null check matters: without it, a view outside any scroll view would match a surface
    // that has no such scroll view either, and the call below would go through null.
    if (scroll && scroll == surface_->notifContextScrollView()) {
        scroll->scrollWheel(event);
        return;
    }
    // Threads and labels hand over every scroll that gets this far. Other text gives up only
    // upward scrolls, when there is history to show and the answer is already at its top; the rest
    // scroll the text itself.
    if (inThread || labelRow || upScrollGoesToSurface(event.scrollingDeltaY, surface_->historyRowCount())) {
        surface_->handleScroll(event);
        return;
    }
    platform::TextView::scrollWheel(event);
}

bool FirstMouseTextView::upScrollGoesToSurface(double deltaY, int historyRows) const {
    return deltaY > 0 && historyRows > 0 && answerAtTop();
}

bool FirstMouseTextView::answerAtTop() const {
    auto* scroll = enclosingScrollView();
    // Text outside a scroll view counts as being at its top.
    if (!scroll) return true;
    const auto* doc = scroll->documentView();
    const double docTop = doc ? doc->frame().minY() : 0;
    // Allows one point of tolerance: an offset of 0.6 still counts as the top, 3 does not.
    return scroll->contentView().bounds().minY() - docTop <= 1;
}

platform::View* FirstMouseTextView::hitTest(platform::Point pointInSuperview) {
    // A label answers only within its row, so the slack around it does not take clicks meant for
    // what lies above or below.
    if (labelRow) {
        const platform::Point p = superview() ? convertFrom(pointInSuperview, superview()) : pointInSuperview;
        if (!rowRect().contains(p)) return nullptr;
    }
    return platform::TextView::hitTest(pointInSuperview);
}

} // namespace notch
