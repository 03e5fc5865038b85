// Views that run y up: geometry, hit testing, drawing, and weak handles.
#include "platform/core/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewRendering.h"
#include "platform/ui/WeakHandle.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

// Differs from View in this one answer alone; constructors and behaviour are inherited. A result
// that changes between View and UpView in the tests below therefore comes from the flip.
class UpView : public View {
public:
    using View::View;
    bool isFlipped() const override { return false; }
};

// Fills its bounds' lowest 10 points (in its own coordinates).
class LowStripe : public View {
public:
    LowStripe(const Rect& frame, bool flipped) : View(frame), flipped_(flipped) {}
    bool isFlipped() const override { return flipped_; }
    // The fill is given in the view's own coordinates, so the row it reaches depends on how the
    // caller set up the context from isFlipped().
    void draw(GraphicsContext& context, const Rect&) override { context.fillRect({0, 0, bounds().width, 10}, Color::black()); }

private:
    bool flipped_;
};

// Members are built in this order and destroyed in reverse: server and workspace take machine, and
// app takes all three and the clock. Moving app up would hand it objects that are not built yet.
struct FlippedViewWindow : testing::Test {
    ManualClock clock;
    desktop::Desktop machine;
    WindowServer server{machine};
    Workspace workspace{machine};
    Application app{server, workspace, clock, 4242};
};

TEST(FlippedView, ViewsAreFlippedUnlessTheySayOtherwise) {
    EXPECT_TRUE(View().isFlipped());
    EXPECT_FALSE(UpView().isFlipped());
}

TEST(FlippedView, ASubviewOfAnUnflippedViewIsPlacedFromTheBottom) {
    auto root = std::make_shared<UpView>(Rect{0, 0, 200, 100});
    auto child = std::make_shared<View>(Rect{10, 20, 50, 30});
    root->addSubview(child);
    // The flipped child's top-left corner is 20 + 30 points above the root's bottom.
    EXPECT_EQ(child->convertTo(Point{0, 0}, root.get()), (Point{10, 50}));
    // The way back undoes the flip: 20 + 30 - 50 = 0.
    EXPECT_EQ(root->convertTo(Point{10, 50}, child.get()), (Point{0, 0}));
    // A rectangle's lower corner changes when y turns over. The corners (0, 0) and (50, 30) land
    // on (10, 50) and (60, 20), so the result starts at (10, 20), which is the child's frame
    // again.
    EXPECT_EQ(child->convertTo(Rect{0, 0, 50, 30}, root.get()), (Rect{10, 20, 50, 30}));
    // Two unflipped views in a row only translate.
    auto up = std::make_shared<UpView>(Rect{5, 5, 40, 40});
    root->addSubview(up);
    EXPECT_EQ(up->convertTo(Point{1, 2}, root.get()), (Point{6, 7}));
}

TEST(FlippedView, BoundsOriginsShiftBothWays) {
    auto root = std::make_shared<UpView>(Rect{0, 0, 200, 100});
    // A frame is stated in its superview's bounds coordinates, so the root's own origin drops out
    // and the child still meets the root at (10, 50). The child's origin does count: its top-left
    // corner is now called (2, 3).
    root->setBoundsOrigin({5, 7});
    auto child = std::make_shared<View>(Rect{10, 20, 50, 30});
    child->setBoundsOrigin({2, 3});
    root->addSubview(child);
    EXPECT_EQ(child->convertTo(Point{2, 3}, root.get()), (Point{10, 50}));
    EXPECT_EQ(root->convertTo(Point{10, 50}, child.get()), (Point{2, 3}));
}

TEST(FlippedView, HitTestingInAnUnflippedViewCountsFromTheBottom) {
    auto root = std::make_shared<UpView>(Rect{0, 0, 200, 100});
    auto low = std::make_shared<View>(Rect{0, 0, 200, 30});
    auto corner = std::make_shared<View>(Rect{0, 0, 10, 10});
    root->addSubview(low);
    low->addSubview(corner);
    EXPECT_EQ(root->hitTest({5, 5}), low.get()) << "the low strip's top-left is 25 to 30 points up";
    // low is itself flipped, so corner hangs from its top edge at root y 30. Height 25 is 30 - 25
    // = 5 below that edge, within corner's 10 points; height 5 is 25 below it and misses.
    EXPECT_EQ(root->hitTest({5, 25}), corner.get());
    EXPECT_EQ(root->hitTest({5, 50}), root.get());
}

TEST_F(FlippedViewWindow, AnUnflippedContentViewMeetsTheWindowsCoordinatesDirectly) {
    Window window(app, {100, 100, 300, 200});
    auto content = std::make_shared<UpView>();
    window.setContentView(content);
    auto low = std::make_shared<View>(Rect{0, 0, 300, 40});
    content->addSubview(low);
    EXPECT_EQ(window.viewAt({10, 10}), low.get());
    // low covers only heights 0 to 40, so 190 falls through to the content view, which was made
    // without a frame and fills the window once set.
    EXPECT_EQ(window.viewAt({10, 190}), content.get());
    EXPECT_EQ(content->convertTo(Point{10, 10}, nullptr), (Point{10, 10}));
    // A null target means window coordinates, which run y up. The flipped view's top-left corner
    // is its frame's top edge, 40 points above the window's bottom.
    EXPECT_EQ(low->convertTo(Point{0, 0}, nullptr), (Point{0, 40}));
}

TEST(FlippedView, AnUnflippedViewDrawsYUp) {
    struct Case {
        bool rootFlipped;
        bool childFlipped;
        int blackRow; // where the child's low stripe lands, in pixels from the top
    };
    // The child fills the root; its stripe is at its own y 0 to 10.
    const Case cases[] = {{true, true, 0}, {false, false, 90}, {false, true, 0}, {true, false, 90}};
    for (const auto& c : cases) {
        std::shared_ptr<View> root =
            c.rootFlipped ? std::make_shared<View>(Rect{0, 0, 40, 100}) : std::make_shared<UpView>(Rect{0, 0, 40, 100});
        root->addSubview(std::make_shared<LowStripe>(Rect{0, 0, 40, 100}, c.childFlipped));
        Bitmap bitmap = renderToBitmap(*root, 1);
        // A row inside the 10-pixel band at the opposite end, so a stripe drawn at both ends or
        // over the full height fails too.
        int other = c.blackRow == 0 ? 95 : 5;
        // Scale 1 makes a pixel a point, and + 5 samples the middle of the stripe: row 5 or row
        // 95. Since the child fills the root, its own flip alone decides the row.
        EXPECT_EQ(bitmap.pixel(20, c.blackRow + 5).alpha, 1) << c.rootFlipped << c.childFlipped;
        EXPECT_EQ(bitmap.pixel(20, other).alpha, 0) << c.rootFlipped << c.childFlipped;
    }
}

TEST_F(FlippedViewWindow, WeakHandlesGoNullWithTheirObject) {
    WeakHandle<View> none;
    EXPECT_EQ(none.get(), nullptr);
    auto view = std::make_shared<View>();
    WeakHandle<View> toView(view.get());
    auto window = std::make_unique<Window>(app, Rect{0, 0, 10, 10});
    WeakHandle<Window> toWindow(window.get());
    WeakHandle<View> toContent(window->contentView());
    EXPECT_EQ(toView.get(), view.get());
    EXPECT_EQ(toWindow.get(), window.get());
    // The handle does not keep the old content view alive; the window drops its reference here,
    // and the handle must notice.
    window->setContentView(std::make_shared<View>());
    EXPECT_EQ(toContent.get(), nullptr) << "the replaced content view had no other owner";
    window.reset();
    EXPECT_EQ(toWindow.get(), nullptr);
    view.reset();
    EXPECT_FALSE(toView);
}

} // namespace
