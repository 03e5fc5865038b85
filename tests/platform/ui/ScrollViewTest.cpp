/*
 * Checks how a scroll view keeps its offset, clip view, document and scroller value in step. The
 * offset is the y origin of the clip view's bounds, and the tests change it by scrolling or by
 * resizing either the document or the scroll view. Each test starts from the same fixture, whose
 * largest offset is 1000 - 100 = 900.
 */
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// A 200 × 100 scroll view over a 200 × 1000 document.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        scroll = std::make_shared<ScrollView>(Rect{0, 0, 200, 100});
        document = std::make_shared<View>(Rect{0, 0, 200, 1000});
        scroll->setDocumentView(document);
        // Counting starts once the document is in place, so changes made while setting it up are
        // not counted.
        token = scroll->contentView().boundsDidChange.add([this] { ++boundsChanges; });
    }

    double offset() const { return scroll->contentView().bounds().y; }

    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<View> document;
    int boundsChanges = 0;
    Notifier<>::Token token = 0;
};

} // namespace

TEST_F(ScrollViewTest, TheClipViewFillsTheScrollViewAndHoldsTheDocument) {
    EXPECT_EQ(scroll->contentView().frame(), (Rect{0, 0, 200, 100}));
    EXPECT_EQ(scroll->documentView(), document.get());
    EXPECT_EQ(document->enclosingScrollView(), scroll.get());
    EXPECT_EQ(scroll->documentVisibleRect(), (Rect{0, 0, 200, 100}));
    scroll->setFrameSize({200, 150});
    EXPECT_EQ(scroll->contentView().frame(), (Rect{0, 0, 200, 150}));
}

TEST_F(ScrollViewTest, ScrollOffsetsAreTheClipBoundsOriginWithinTheDocument) {
    struct Case {
        // Requests are held between 0 and 900: -40 becomes 0 and 950 becomes 900, while both ends
        // are themselves allowed.
        double requested;
        double expected;
    } cases[] = {{250, 250}, {-40, 0}, {950, 900}, {900, 900}, {0, 0}};
    for (const auto& c : cases) {
        scroll->scrollTo({0, c.requested});
        EXPECT_EQ(offset(), c.expected) << c.requested;
    }
    scroll->scrollTo({0, 300});
    EXPECT_EQ(scroll->documentVisibleRect(), (Rect{0, 300, 200, 100}));
    EXPECT_DOUBLE_EQ(scroll->verticalScrollerValue(), 300.0 / 900);

    // The clip view's own scroll is not constrained.
    scroll->contentView().scrollToPoint({0, 2000});
    EXPECT_EQ(offset(), 2000);
    // The scroller value stops at 1 even though 2000 / 900 is more than 2.
    EXPECT_DOUBLE_EQ(scroll->verticalScrollerValue(), 1.0);
}

TEST_F(ScrollViewTest, EveryOffsetChangePostsOneBoundsNotificationAndReflects) {
    // Only the difference from this starting count matters, as setup may already have reflected.
    int reflects = scroll->reflectCount();
    scroll->scrollTo({0, 100});
    // Repeating the same offset changes nothing, so three calls give two notifications.
    scroll->scrollTo({0, 100});
    scroll->scrollTo({0, 120});
    EXPECT_EQ(boundsChanges, 2);
    EXPECT_EQ(scroll->reflectCount(), reflects + 2);
}

TEST_F(ScrollViewTest, AShrinkingDocumentPullsTheOffsetBack) {
    scroll->scrollTo({0, 800});
    document->setFrameSize({200, 300});
    // The largest offset is now 300 - 100 = 200. At a height of 50 the difference would be
    // negative, so the offset stops at 0.
    EXPECT_EQ(offset(), 200);
    document->setFrameSize({200, 50});
    EXPECT_EQ(offset(), 0) << "a document shorter than the view shows from its top";
    EXPECT_EQ(scroll->verticalScrollerValue(), 0);
}

TEST_F(ScrollViewTest, ReplacingTheClipViewKeepsTheDocument) {
    struct RestClip : ClipView {
        using ClipView::ClipView;
    };
    // The new clip view starts without a document and must take over the one already shown,
    // replacing the old clip view rather than joining it.
    auto clip = std::make_shared<RestClip>();
    scroll->setContentView(clip);
    EXPECT_EQ(&scroll->contentView(), clip.get());
    EXPECT_EQ(scroll->documentView(), document.get());
    EXPECT_EQ(document->superview(), clip.get());
    EXPECT_EQ(scroll->subviews().size(), 1u);
    scroll->setDocumentView(nullptr);
    EXPECT_EQ(scroll->documentView(), nullptr);
    EXPECT_EQ(document->superview(), nullptr);
}

TEST_F(ScrollViewTest, AGrowingViewPullsTheOffsetBack) {
    scroll->scrollTo({0, 900});
    scroll->setFrameSize({200, 400});
    // The taller view leaves 1000 - 400 = 600 to scroll, so 900 is no longer reachable.
    EXPECT_EQ(offset(), 600);
}
