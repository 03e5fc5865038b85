#pragma once

#include "platform/gfx/Color.h"
#include "platform/ui/View.h"

namespace platform {

// The view through which a scroll view shows its document: its bounds origin
// is the scroll offset into the document view, its one subview. It clips its
// document to its bounds.
class ClipView : public View {
public:
    explicit ClipView(const Rect& frame = {});
    ~ClipView() override;

    View* documentView() const { return document_.get(); }
    void setDocumentView(std::shared_ptr<View> document);

    // Moves the bounds origin to `point`, unconstrained.
    void scrollToPoint(Point point) { setBoundsOrigin(point); }
    // The rectangle moved so that it shows as much of the document as it can:
    // its origin kept between the document's top left and its bottom right
    // less the rectangle's size.
    virtual Rect constrainBoundsRect(const Rect& proposed) const;
    // The document's frame (the clip's bounds when it has no document).
    Rect documentRect() const;
    // The part of the document shown, in the document's coordinates.
    Rect documentVisibleRect() const;

    bool drawsBackground = true;
    Color backgroundColor = Color::white();

    void draw(GraphicsContext& context, const Rect& dirtyRect) override;

protected:
    void boundsDidChangeFrom(const Rect& old) override;
    void frameDidChangeFrom(const Rect& old) override;
    void willRemoveSubview(View& subview) override;

private:
    void documentFrameChanged();

    std::shared_ptr<View> document_;
    Notifier<>::Token documentToken_ = 0;
};

} // namespace platform
