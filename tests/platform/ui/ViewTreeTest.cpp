/*
 * Builds small view trees by hand and checks the rules the view class keeps: subview order and
 * ownership, hit testing, dirty rectangles, autoresizing, coordinate conversion, visible
 * rectangles and change notifications. Each test makes its own root, attaches children through
 * shared pointers and then compares public state with numbers worked out in advance. Several tests
 * move the bounds origin as well as the frame, since both shift where a subview appears. Order
 * matters within a test, because dirty rectangles, scan counts and posted notifications accumulate
 * from one step to the next.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

std::shared_ptr<View> makeView(Rect frame) { return std::make_shared<View>(frame); }

// A view that never answers a hit itself, only through its subviews.
class PassThroughView : public View {
public:
    using View::View;
    // The base search returns this view when the point is inside it but in none of its subviews.
    // Turning that into null lets the superview go on and answer itself, while a hit on a subview
    // passes through unchanged.
    View* hitTest(Point p) override {
        View* hit = View::hitTest(p);
        return hit == this ? nullptr : hit;
    }
};

} // namespace

TEST(ViewTree, SubviewsKeepOrderAndInsertBelowASibling) {
    auto root = makeView({0, 0, 100, 100});
    auto a = makeView({}), b = makeView({}), c = makeView({}), d = makeView({});
    root->addSubview(a);
    root->addSubview(b);
    root->addSubview(c, View::Place::below, b.get());
    // With no sibling named, below means beneath all of them. The list grows from [a, b] to [a, c,
    // b] and then to [d, a, c, b].
    root->addSubview(d, View::Place::below, nullptr);
    ASSERT_EQ(root->subviews().size(), 4u);
    EXPECT_EQ(root->subviews()[0], d);
    EXPECT_EQ(root->subviews()[1], a);
    EXPECT_EQ(root->subviews()[2], c);
    EXPECT_EQ(root->subviews()[3], b);
    EXPECT_EQ(c->superview(), root.get());

    c->removeFromSuperview();
    EXPECT_EQ(c->superview(), nullptr);
    EXPECT_EQ(root->subviews().size(), 3u);

    // Adding a view to another superview moves it.
    auto other = makeView({});
    other->addSubview(a);
    EXPECT_EQ(a->superview(), other.get());
    EXPECT_EQ(root->subviews().size(), 2u);

    // A view cannot become its own ancestor's subview.
    a->addSubview(other);
    // Here a is already inside other, so accepting the call would close a loop in the tree. The
    // request leaves other without a superview.
    EXPECT_EQ(other->superview(), nullptr);
}

// The scan counter is a running total that is not reset between steps, so each bound below
// includes the cost of all earlier calls.
TEST(ViewTree, AppendingLooksAtNoSiblingAndATearDownInOrderAtOneEach) {
    for (std::size_t n : {10u, 1'000u, 10'000u}) {
        SCOPED_TRACE(n);
        auto root = makeView({0, 0, 100, 100});
        std::vector<std::shared_ptr<View>> added;
        for (std::size_t i = 0; i < n; ++i) {
            added.push_back(makeView({}));
            root->addSubview(added.back());
        }
        EXPECT_EQ(root->siblingScanSteps(), 0u);
        ASSERT_EQ(root->subviews().size(), n);
        EXPECT_EQ(root->subviews().back(), added.back());
        // Removing the first or the last looks at one sibling, whatever the count.
        added.front()->removeFromSuperview();
        EXPECT_EQ(root->siblingScanSteps(), 1u);
        added.back()->removeFromSuperview();
        EXPECT_LE(root->siblingScanSteps(), 3u);
        // These removals go front to back, so each view is first in the list when its turn comes
        // and costs one step. With at most 3 steps spent before, the n - 2 views left bring the
        // total to at most n + 1.
        for (std::size_t i = 1; i + 1 < n; ++i) added[i]->removeFromSuperview();
        EXPECT_TRUE(root->subviews().empty());
        EXPECT_LE(root->siblingScanSteps(), n + 1);
    }
}

TEST(ViewTree, RemovedViewSurvivesWhileItsCallerHoldsIt) {
    auto root = makeView({0, 0, 10, 10});
    std::weak_ptr<View> weak;
    {
        // The inner scope ends the test's own share, which leaves the root's subview list as the
        // sole owner.
        auto child = makeView({});
        weak = child;
        root->addSubview(child);
    }
    ASSERT_FALSE(weak.expired());
    // The temporary from lock() keeps the view alive until the end of this statement, so the view
    // is not destroyed in the middle of its own removal. It dies at the semicolon, which is why
    // the weak pointer has expired on the next line.
    weak.lock()->removeFromSuperview();
    EXPECT_TRUE(weak.expired());
}

TEST(ViewTree, HitTestingFindsTheTopmostShownSubview) {
    auto root = makeView({0, 0, 200, 200});
    auto lower = makeView({10, 10, 100, 100});
    auto upper = makeView({50, 50, 100, 100});
    auto inner = makeView({5, 5, 20, 20});
    root->addSubview(lower);
    root->addSubview(upper);
    lower->addSubview(inner);

    // In root coordinates inner covers 15 to 35 on both axes, lower 10 to 110 and upper 50 to 150.
    // So (20, 20) falls in inner, and (40, 40) is past inner but not yet in upper, which leaves
    // lower.
    struct Case {
        Point point;
        View* expected;
    } cases[] = {
        {{20, 20}, inner.get()},                                                // inside lower's child (lower is at 10,10)
        {{60, 60}, upper.get()},                                                // overlap: the later subview wins
        {{40, 40}, lower.get()}, {{190, 190}, root.get()}, {{200, 5}, nullptr}, // the right edge is outside
    };
    for (const auto& c : cases) EXPECT_EQ(root->hitTest(c.point), c.expected) << c.point.x << "," << c.point.y;

    upper->setHidden(true);
    EXPECT_EQ(root->hitTest({60, 60}), lower.get());
    lower->setHidden(true);
    EXPECT_EQ(root->hitTest({20, 20}), root.get()) << "a hidden view hides its subviews from hits";
    // Hiding does not write to the subviews: inner keeps its own flag clear and is hidden only
    // through lower.
    EXPECT_TRUE(inner->isHiddenOrHasHiddenAncestor());
    EXPECT_FALSE(inner->isHidden());
}

TEST(ViewTree, HitTestingFollowsTheScrollOffsetAndOverriddenRules) {
    auto root = makeView({0, 0, 100, 100});
    auto stage = std::make_shared<PassThroughView>(Rect{0, 0, 100, 100});
    auto button = makeView({0, 40, 20, 20});
    root->addSubview(stage);
    stage->addSubview(button);
    EXPECT_EQ(root->hitTest({50, 10}), root.get()) << "the stage never answers for itself";
    EXPECT_EQ(root->hitTest({10, 50}), button.get());

    // The origin is added on the way into the stage: y 20 becomes 20 + 30 = 50, which is within
    // the button's 40 to 60.
    stage->setBoundsOrigin({0, 30});
    EXPECT_EQ(root->hitTest({10, 20}), button.get()) << "bounds origin 30 shows y 40 at 10";
}

TEST(ViewTree, DirtyRectanglesAreRecordedUntilDisplayed) {
    auto root = makeView({0, 0, 100, 50});
    auto child = makeView({0, 0, 10, 10});
    root->addSubview(child);
    EXPECT_FALSE(root->needsDisplay());

    root->setNeedsDisplayInRect({5, 5, 10, 10});
    root->setNeedsDisplayInRect({0, 0, 0, 10}); // empty: nothing to draw
    root->setNeedsDisplayInRect({20, 0, 5, 5});
    ASSERT_EQ(root->dirtyRects().size(), 2u);
    EXPECT_EQ(root->dirtyRects()[0], (Rect{5, 5, 10, 10}));
    EXPECT_EQ(root->dirtyRects()[1], (Rect{20, 0, 5, 5}));

    // Marking the whole view records its bounds as a single rectangle.
    child->setNeedsDisplay(true);
    EXPECT_EQ(child->dirtyRects().front(), (Rect{0, 0, 10, 10}));

    // Repeated and covered rectangles add nothing; a covering one replaces those it covers.
    for (int tick = 0; tick < 1000; ++tick) root->setNeedsDisplayInRect({5, 5, 10, 10});
    root->setNeedsDisplayInRect({6, 6, 2, 2});
    EXPECT_EQ(root->dirtyRects().size(), 2u);
    // This covers both recorded rectangles, (5, 5) to (15, 15) and (20, 0) to (25, 5), so one
    // entry is left.
    root->setNeedsDisplayInRect({0, 0, 30, 20});
    EXPECT_EQ(root->dirtyRects(), (std::vector<Rect>{{0, 0, 30, 20}}));
    // Past the bound, scattered rectangles merge into one.
    for (int i = 0; i < 200; ++i) root->setNeedsDisplayInRect({double(i % 90), 30, 1, 1});
    EXPECT_LE(root->dirtyRects().size(), View::dirtyRectsMax);
    // Merging may enlarge the dirty area but must not lose any: the first entry still contains the
    // whole earlier rectangle.
    EXPECT_EQ(root->dirtyRects().front().intersection({0, 0, 30, 20}), (Rect{0, 0, 30, 20}));

    // Displaying the root also clears the child's own record, so one call serves the whole
    // subtree.
    root->displayIfNeeded();
    EXPECT_FALSE(root->needsDisplay());
    EXPECT_FALSE(child->needsDisplay());
}

TEST(ViewTree, DirtyRectanglesCanBeProbedByASubclass) {
    struct Probe : View {
        using View::View;
        std::vector<Rect> seen;
        void setNeedsDisplayInRect(const Rect& r) override {
            seen.push_back(r);
            View::setNeedsDisplayInRect(r);
        }
    } probe({0, 0, 30, 20});
    // Marking the whole view goes through the virtual rectangle method with the bounds, so a
    // subclass overriding that one method sees both kinds of request.
    probe.setNeedsDisplay(true);
    probe.setNeedsDisplayInRect({1, 2, 3, 4});
    ASSERT_EQ(probe.seen.size(), 2u);
    EXPECT_EQ(probe.seen[0], (Rect{0, 0, 30, 20}));
}

TEST(ViewTree, AutoresizingSharesTheChangeAmongFlexibleParts) {
    auto root = makeView({0, 0, 100, 100});
    auto filling = makeView({0, 0, 100, 100});
    filling->setAutoresizingMask(AutoresizingMask::width | AutoresizingMask::height);
    auto pinnedRight = makeView({80, 10, 20, 20});
    pinnedRight->setAutoresizingMask(AutoresizingMask::minXMargin);
    auto fixed = makeView({10, 10, 20, 20});
    auto halves = makeView({25, 0, 50, 10});
    halves->setAutoresizingMask(AutoresizingMask::minXMargin | AutoresizingMask::maxXMargin);
    for (auto& v : {filling, pinnedRight, fixed, halves}) root->addSubview(v);

    // The width grows by 40 and the height shrinks by 40. The filling view takes both, pinnedRight
    // moves from 80 to 120 because its left margin is the flexible part, and halves has two equal
    // margins that take 20 each, so its x goes from 25 to 45.
    root->setFrameSize({140, 60});
    EXPECT_EQ(filling->frame(), (Rect{0, 0, 140, 60}));
    EXPECT_EQ(pinnedRight->frame(), (Rect{120, 10, 20, 20}));
    EXPECT_EQ(fixed->frame(), (Rect{10, 10, 20, 20}));
    EXPECT_EQ(halves->frame(), (Rect{45, 0, 50, 10}));

    root->autoresizesSubviews = false;
    root->setFrameSize({200, 200});
    EXPECT_EQ(filling->frame(), (Rect{0, 0, 140, 60}));
}

TEST(ViewTree, ConvertsPointsThroughFramesAndScrollOffsets) {
    auto root = makeView({0, 0, 300, 300});
    auto a = makeView({10, 20, 100, 100});
    auto b = makeView({5, 5, 50, 50});
    root->addSubview(a);
    a->addSubview(b);
    // This makes frame and scroll both count. From b, (1, 1) is (6, 6) in a's coordinates, less
    // the origin (0, 10) is (6, -4), and plus a's frame origin (10, 20) is (16, 16).
    a->setBoundsOrigin({0, 10});
    EXPECT_EQ(b->convertTo(Point{1, 1}, root.get()), (Point{16, 16}));
    EXPECT_EQ(b->convertFrom(Point{16, 16}, root.get()), (Point{1, 1}));
    EXPECT_EQ(root->convertFrom(Rect{0, 0, 10, 10}, b.get()), (Rect{15, 15, 10, 10}));
}

TEST(ViewTree, VisibleRectIsClippedByAncestorsAndTrackingAreasCanFollowIt) {
    auto root = makeView({0, 0, 100, 100});
    auto child = makeView({80, -10, 40, 40});
    root->addSubview(child);
    // In the root the child spans x 80 to 120 and y -10 to 30. Clipping leaves x 80 to 100 and y 0
    // to 30, which in the child's own coordinates starts at y 10.
    EXPECT_EQ(child->visibleRect(), (Rect{0, 10, 20, 30}));

    const TrackingArea& fixedArea =
        child->addTrackingArea({0, 0, 5, 5}, TrackingOptions::mouseEnteredAndExited | TrackingOptions::activeAlways);
    auto fixedId = fixedArea.id;
    // The rectangle passed is empty because an area with this option takes its rectangle from the
    // view's visible part when asked.
    const TrackingArea& following = child->addTrackingArea({}, TrackingOptions::inVisibleRect | TrackingOptions::mouseMoved);
    EXPECT_EQ(child->trackingRect(following), (Rect{0, 10, 20, 30}));
    EXPECT_EQ(child->trackingRect(child->trackingAreas()[0]), (Rect{0, 0, 5, 5}));
    EXPECT_EQ(child->trackingAreas()[1].options, 0x202u);

    child->removeTrackingArea(fixedId);
    ASSERT_EQ(child->trackingAreas().size(), 1u);
    EXPECT_TRUE(child->trackingAreas()[0].has(TrackingOptions::inVisibleRect));

    root->setHidden(true);
    EXPECT_TRUE(child->visibleRect().isEmpty());
}

TEST(ViewTree, BoundsChangesPostNotificationsWhenAsked) {
    View view({0, 0, 10, 10});
    int posts = 0;
    auto token = view.boundsDidChange.add([&] { ++posts; });
    view.setBoundsOrigin({0, 5});
    // Setting the same origin again is no change and posts nothing.
    view.setBoundsOrigin({0, 5});
    EXPECT_EQ(posts, 1);
    view.postsBoundsChangedNotifications = false;
    view.setBoundsOrigin({0, 6});
    EXPECT_EQ(posts, 1);
    // The flag goes back on before the observer is removed, so the silence that follows can only
    // come from the removal.
    view.postsBoundsChangedNotifications = true;
    view.boundsDidChange.remove(token);
    view.setBoundsOrigin({0, 7});
    EXPECT_EQ(posts, 1);
}

TEST(ViewTree, AccessibilityAndLayerFields) {
    View view({0, 0, 10, 10});
    EXPECT_FALSE(view.isAccessibilityElement());
    view.setAccessibilityLabel("Working");
    view.setAccessibilityElement(true);
    EXPECT_EQ(view.accessibilityLabel(), "Working");
    // A view has no layer until it asks for one.
    EXPECT_EQ(view.layer(), nullptr);
    view.setWantsLayer(true);
    ASSERT_NE(view.layer(), nullptr);
    EXPECT_FALSE(view.layer()->takesImplicitActions());
    EXPECT_EQ(view.layer()->anchorPoint, (Point{0, 0}));
}
