#include "platform/ui/ClipView.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace platform {

ClipView::ClipView(const Rect& frame) : View(frame) { clipsToBounds = true; }

ClipView::~ClipView() {
    if (document_) document_->frameDidChange.remove(documentToken_);
}

void ClipView::setDocumentView(std::shared_ptr<View> document) {
    if (document_) document_->removeFromSuperview();
    if (!document) return;
    addSubview(document);
    document_ = std::move(document);
    documentToken_ = document_->frameDidChange.add([this] { documentFrameChanged(); });
    documentFrameChanged();
}

void ClipView::willRemoveSubview(View& subview) {
    if (&subview != document_.get()) return;
    document_->frameDidChange.remove(documentToken_);
    document_.reset();
}

Rect ClipView::documentRect() const { return document_ ? document_->frame() : bounds(); }

Rect ClipView::constrainBoundsRect(const Rect& proposed) const {
    Rect doc = documentRect();
    Rect result = proposed;
    result.x = std::clamp(proposed.x, doc.x, std::fmax(doc.x, doc.maxX() - proposed.width));
    result.y = std::clamp(proposed.y, doc.y, std::fmax(doc.y, doc.maxY() - proposed.height));
    return result;
}

Rect ClipView::documentVisibleRect() const {
    if (!document_) return {};
    Rect inDocument = document_->convertFrom(bounds(), this);
    Rect docBounds = document_->bounds();
    double x0 = std::fmax(inDocument.x, docBounds.x), y0 = std::fmax(inDocument.y, docBounds.y);
    double x1 = std::fmin(inDocument.maxX(), docBounds.maxX()), y1 = std::fmin(inDocument.maxY(), docBounds.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// A document that shrank can leave the offset past its end; it is pulled back.
void ClipView::documentFrameChanged() {
    Rect constrained = constrainBoundsRect(bounds());
    if (Point{constrained.x, constrained.y} != Point{bounds().x, bounds().y})
        setBoundsOrigin({constrained.x, constrained.y});
    else if (auto* scroll = dynamic_cast<ScrollView*>(superview()))
        scroll->reflectScrolledClipView(*this);
}

void ClipView::boundsDidChangeFrom(const Rect&) {
    if (auto* scroll = dynamic_cast<ScrollView*>(superview())) scroll->reflectScrolledClipView(*this);
}

// A clip that grew can show past the document's end; it is pulled back too.
void ClipView::frameDidChangeFrom(const Rect&) { documentFrameChanged(); }

void ClipView::draw(GraphicsContext& context, const Rect& dirtyRect) {
    if (drawsBackground) context.fillRect(dirtyRect, backgroundColor);
}

} // namespace platform
