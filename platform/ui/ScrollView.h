#pragma once

#include "platform/ui/ClipView.h"

namespace platform {

// A view that shows part of a document view through its clip view, which
// fills it. Scrollers overlay the content and take no room; their knob
// positions follow each reflection of the clip view.
class ScrollView : public View {
public:
    explicit ScrollView(const Rect& frame = {});

    ClipView& contentView() const { return *clip_; }
    // Replaces the clip view (a subclass of the caller's), keeping the document.
    void setContentView(std::shared_ptr<ClipView> clip);
    View* documentView() const { return clip_->documentView(); }
    void setDocumentView(std::shared_ptr<View> document) { clip_->setDocumentView(std::move(document)); }

    Size contentSize() const { return {bounds().width, bounds().height}; }
    Rect documentVisibleRect() const { return clip_->documentVisibleRect(); }
    // Scrolls the document so that `point` of it is at the top left, within the
    // document's limits.
    void scrollTo(Point point);
    // A wheel or trackpad scroll moves the document by its deltas (a positive
    // y delta towards the top), within the document's limits.
    void scrollWheel(const Event& event) override;

    bool hasVerticalScroller = false;
    bool hasHorizontalScroller = false;
    bool autohidesScrollers = false;
    bool drawsBackground() const { return clip_->drawsBackground; }
    void setDrawsBackground(bool draws) { clip_->drawsBackground = draws; }
    const Color& backgroundColor() const { return clip_->backgroundColor; }
    void setBackgroundColor(const Color& color) { clip_->backgroundColor = color; }

    // Brings the scrollers in line with the clip view's offset; the clip view calls
    // it whenever its bounds or document change.
    virtual void reflectScrolledClipView(ClipView& clip);
    // Knob positions 0 (top, left) to 1 (bottom, right) at the last reflection.
    double verticalScrollerValue() const { return verticalValue_; }
    double horizontalScrollerValue() const { return horizontalValue_; }
    int reflectCount() const { return reflectCount_; }

private:
    std::shared_ptr<ClipView> clip_;
    double verticalValue_ = 0;
    double horizontalValue_ = 0;
    int reflectCount_ = 0;
};

} // namespace platform
