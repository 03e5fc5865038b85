/*
 * Keeps a document scrolled inside a clip view that fills the scroll view. Wheel deltas and
 * requested points become a proposed bounds origin, which the clip view constrains before it
 * scrolls. Each reflection of the clip view then turns the resulting offset into knob values from
 * 0 to 1.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/Event.h"

#include <algorithm>

namespace platform {

ScrollView::ScrollView(const Rect& frame) : View(frame) { setContentView(std::make_shared<ClipView>()); }

void ScrollView::setContentView(std::shared_ptr<ClipView> clip) {
    if (!clip) return;
    // Holds the document while the old clip view lets go of it, so it survives until the new clip
    // view takes it over.
    std::shared_ptr<View> document;
    if (clip_) {
        for (const auto& subview : clip_->subviews()) {
            if (subview.get() == clip_->documentView()) document = subview;
        }
        clip_->setDocumentView(nullptr);
        clip_->removeFromSuperview();
    }
    clip_ = std::move(clip);
    clip_->setFrame({0, 0, frame().width, frame().height});
    clip_->setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::height);
    addSubview(clip_);
    if (document) clip_->setDocumentView(std::move(document));
}

void ScrollView::scrollWheel(const Event& event) {
    if (!documentView()) {
        View::scrollWheel(event);
        return;
    }
    Rect now = clip_->bounds();
    scrollTo({now.x - event.scrollingDeltaX, now.y - event.scrollingDeltaY});
}

void ScrollView::scrollTo(Point point) {
    Rect proposed = clip_->bounds();
    proposed.x = point.x;
    proposed.y = point.y;
    Rect constrained = clip_->constrainBoundsRect(proposed);
    clip_->scrollToPoint({constrained.x, constrained.y});
}

void ScrollView::reflectScrolledClipView(ClipView& clip) {
    if (&clip != clip_.get()) return;
    Rect doc = clip.documentRect();
    Rect shown = clip.bounds();
    // A 300 high document shown through 100 has a travel of 200, so an offset of 50 gives 0.25. A
    // document that fits has no travel and gives 0 instead of dividing by it.
    auto value = [](double offset, double travel) { return travel > 0 ? std::clamp(offset / travel, 0.0, 1.0) : 0.0; };
    verticalValue_ = value(shown.y - doc.y, doc.height - shown.height);
    horizontalValue_ = value(shown.x - doc.x, doc.width - shown.width);
    ++reflectCount_;
}

} // namespace platform
