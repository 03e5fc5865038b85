// The press button and the edge rule, on their own.
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "platform/ui/ActionTarget.h"
#include "platform/ui/Event.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewRendering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Color;
using platform::Event;
using platform::EventType;

// Records each action with whether the button showed its press look then.
struct PressLog : platform::ActionTarget {
    // Holds one entry per action received, so its size also tells how many releases fired.
    std::vector<bool> heldAtAction;
    // When set, the action latches the button from inside the call, while the release is still
    // being handled.
    bool latch = false;
    bool performAction(std::string_view, platform::View& sender) override {
        // The cast is unchecked, so a PressLog may only be the target of a FirstMouseButton.
        auto& button = static_cast<FirstMouseButton&>(sender);
        heldAtAction.push_back(button.pressHeld);
        if (latch) button.pressLatched = true;
        return true;
    }
};

// The tests read the layer's transform and background, so the button gets its layer up front.
// Reduced motion is on by default here; the dip test switches it off for one of its rounds.
std::shared_ptr<FirstMouseButton> layeredButton() {
    auto button = std::make_shared<FirstMouseButton>(platform::Rect{0, 0, 80, 24});
    button->setWantsLayer(true);
    button->pressReducedMotion = true;
    return button;
}

// Calls the handler directly, without a window or hit testing. The default point lies inside the
// 80 × 24 button.
void press(FirstMouseButton& button, platform::Point at = {10, 10}) {
    button.mouseDown(Event::mouse(EventType::leftMouseDown, at, nullptr));
}

// The point decides whether the release counts as a click, so a test can pass one outside the
// bounds.
void release(FirstMouseButton& button, platform::Point at = {10, 10}) {
    button.mouseUp(Event::mouse(EventType::leftMouseUp, at, nullptr));
}

void expectColor(const std::optional<Color>& actual, const Color& expected) {
    // The assertion leaves only this helper when it fails, which keeps the lines below from
    // reading an empty optional; the calling test carries on.
    ASSERT_TRUE(actual.has_value());
    EXPECT_NEAR(actual->red, expected.red, 1e-9);
    EXPECT_NEAR(actual->green, expected.green, 1e-9);
    EXPECT_NEAR(actual->blue, expected.blue, 1e-9);
    EXPECT_NEAR(actual->alpha, expected.alpha, 1e-9);
}

// 0.31 is 0.62 times the resting alpha of 0.5. The release has to bring back that 0.5 and not full
// opacity, so the button must remember the alpha it had before the press.
TEST(FirstMouseButton, ADipOfAHalfAlphaButtonDimsTo031AndReturns) {
    for (bool reduced : {true, false}) {
        auto button = layeredButton();
        button->pressReducedMotion = reduced;
        button->setAlphaValue(0.5);
        press(*button);
        EXPECT_NEAR(button->alphaValue(), 0.31, 1e-9);
        // Only a dip with motion shrinks the layer, about its centre.
        const auto& t = button->layer()->affineTransform();
        EXPECT_EQ(t.a, reduced ? 1.0 : FirstMouseButton::pressScale);
        // Scaling by s about the top left would move the centre from x 40 to 40 × s. The shift of
        // 40 × (1 - s) puts it back, so the button shrinks in place instead of towards its corner.
        if (!reduced) {
            // A view's layer anchors at its top left.
            EXPECT_NEAR(t.tx, 0.5 * 80 * (1 - FirstMouseButton::pressScale), 1e-9);
        }
        release(*button);
        EXPECT_NEAR(button->alphaValue(), 0.5, 1e-9);
        EXPECT_EQ(button->layer()->affineTransform(), platform::AffineTransform::identity());
    }
}

// The log samples pressHeld inside the action. True there and false after the release means the
// look is dropped only once the target has returned.
TEST(FirstMouseButton, APressShowsItsLookBeforeTheActionAndDropsItAfter) {
    PressLog log;
    auto button = layeredButton();
    button->setTarget(&log);
    button->setAction("tap");
    press(*button);
    EXPECT_TRUE(button->pressHeld);
    release(*button);
    EXPECT_EQ(log.heldAtAction, std::vector<bool>{true});
    EXPECT_FALSE(button->pressHeld);
    // A release outside the bounds sends nothing.
    press(*button);
    release(*button, {200, 10});
    // The one entry is left from the first click, so the count stays at 1 and does not fall to 0.
    EXPECT_EQ(log.heldAtAction.size(), 1u);
}

// The latch is set during the action, so the release has to look at it after the target returns. A
// decision taken before sending would drop the fill.
TEST(FirstMouseButton, AnActionThatLatchesKeepsTheFillAfterTheRelease) {
    PressLog log;
    log.latch = true;
    auto button = layeredButton();
    button->pressStyle = FirstMouseButton::PressStyle::fill;
    button->setTarget(&log);
    button->setAction("tap");
    press(*button);
    release(*button);
    EXPECT_TRUE(button->pressHeld);
    expectColor(button->layer()->backgroundColor(), button->pressFillColor);
    // A hover passing over a latched button must neither lay its wash over the fill nor put back
    // an older ground on leaving.
    button->setHovered(true);
    button->setHovered(false);
    expectColor(button->layer()->backgroundColor(), button->pressFillColor);
}

TEST(FirstMouseButton, HoverWashDependsOnTheRestingGround) {
    struct Case {
        std::optional<Color> ground;
        Color wash;
    };
    // Half of this alpha gives the 0.07 expected where no opaque ground lies beneath.
    const Color fill = Color::grey(1, 0.14);
    const std::vector<Case> cases{
        {std::nullopt, Color::grey(1, 0.07)},
        {Color::grey(0.2, 0.4), Color::grey(1, 0.07)}, // not opaque enough: half the fill
        {Color::grey(0.1, 1), Color::grey(0.19, 1)},   // dark: 10 % towards white
        {Color::grey(0.9, 1), Color::grey(0.81, 1)},   // light: 10 % towards black
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto button = layeredButton();
        button->pressFillColor = fill;
        // The ground goes in before the hover, because what the layer shows on entering is what
        // leaving restores.
        button->layer()->setBackgroundColor(cases[i].ground);
        button->setHovered(true);
        expectColor(button->layer()->backgroundColor(), cases[i].wash);
        // Leaving puts back exactly what was there, none included.
        button->mouseExited(Event::mouse(EventType::mouseExited, {0, 0}, nullptr));
        // The optionals are compared whole, so a layer that had no background must end with none,
        // not with a clear colour.
        EXPECT_EQ(button->layer()->backgroundColor(), cases[i].ground);
        EXPECT_FALSE(button->hoverPainted);
    }
    // A coloured ground brighter than half steps towards black, alpha too.
    expectColor(FirstMouseButton::hoverWash(Color::rgb(0.2, 0.4, 0.6, 0.8), fill), Color::rgb(0.18, 0.36, 0.54, 0.82));
}

// The fill style makes a wrongly accepted press visible on the background, and the alpha check at
// the end catches a dip.
TEST(FirstMouseButton, ADisabledButtonTakesNeitherHoverNorPress) {
    auto button = layeredButton();
    button->pressStyle = FirstMouseButton::PressStyle::fill;
    button->setEnabled(false);
    button->setHovered(true);
    EXPECT_FALSE(button->hovered);
    EXPECT_FALSE(button->layer()->backgroundColor().has_value());
    press(*button);
    EXPECT_FALSE(button->pressHeld);
    EXPECT_FALSE(button->layer()->backgroundColor().has_value());
    EXPECT_EQ(button->alphaValue(), 1);
}

// With the pointer still inside, the release falls back to the hover wash and not to the bare
// ground. The test sets no fill colour, so the 0.07 rests on the button's own default.
TEST(FirstMouseButton, AFillReleaseUnderThePointerLeavesAHalfWash) {
    auto button = layeredButton();
    button->pressStyle = FirstMouseButton::PressStyle::fill;
    button->setHovered(true);
    press(*button);
    release(*button);
    expectColor(button->layer()->backgroundColor(), Color::grey(1, 0.07));
    EXPECT_TRUE(button->hoverPainted);
    button->mouseExited(Event::mouse(EventType::mouseExited, {0, 0}, nullptr));
    // Unlike a plain hover, which restores a missing background as missing, the path through a
    // fill ends on an explicit clear colour.
    expectColor(button->layer()->backgroundColor(), Color::clear());
}

// A frame clock that counts its starts.
struct FakeClock : FadeClock {
    bool reduced = false;
    int starts = 0;
    bool fadeReducedMotion() const override { return reduced; }
    // Nothing ticks by itself: the tests advance a fade by calling stepFade with times of their
    // own choosing.
    void runFadeClock() override { ++starts; }
};

// A scroll view of `visible` points over a document of `document` points, scrolled to `offset`.
std::shared_ptr<platform::ScrollView> scrolled(double visible, double document, double offset) {
    // The frame's height is the visible height, and the document goes in before the scroll because
    // the offset is a point within it.
    auto scroll = std::make_shared<platform::ScrollView>(platform::Rect{0, 0, 200, visible});
    scroll->setDocumentView(std::make_shared<platform::View>(platform::Rect{0, 0, 200, document}));
    scroll->contentView().scrollToPoint({0, offset});
    return scroll;
}

// The top speaks when the offset is above 1, the bottom when document - offset - visible is above
// 1. For 100 of 400 points, offset 299 leaves 1 point below and stays silent, while 298.5 leaves
// 1.5 and speaks. In the last case the reader's 300 replaces the visible 400, so 350 - 300 = 50
// points are cut off.
TEST(EdgeRuleView, VerdictsFollowTheCutOffContent) {
    struct Case {
        double visible, document, offset;
        std::optional<double> readerH;
        bool top, bottom;
    };
    const std::vector<Case> cases{
        {400, 300, 0, std::nullopt, false, false}, // shorter than the reader
        {100, 400, 1, std::nullopt, false, true},  // within a point of the top
        {100, 400, 1.5, std::nullopt, true, true},   {100, 400, 299, std::nullopt, true, false},
        {100, 400, 298.5, std::nullopt, true, true}, {400, 350, 0, 300.0, false, true}, // the reader's own height speaks
    };
    for (const auto& c : cases) {
        auto scroll = scrolled(c.visible, c.document, c.offset);
        for (auto edge : {EdgeRuleView::Edge::top, EdgeRuleView::Edge::bottom}) {
            EdgeRuleView rule({0, 0, 200, 0.5});
            rule.edge = edge;
            // The height is copied into the closure, so the rule keeps its own value.
            if (c.readerH) rule.readerViewH = [h = *c.readerH] { return std::optional<double>(h); };
            // watch gives its verdict at once, so the edge and the reader's height have to be set
            // before it. Without a surface there is no fade, and the level is exactly 0 or 1.
            rule.watch(*scroll);
            bool expected = edge == EdgeRuleView::Edge::top ? c.top : c.bottom;
            EXPECT_EQ(rule.speaks, expected) << c.visible << "/" << c.document << " at " << c.offset;
            EXPECT_EQ(rule.isHidden(), !expected);
            EXPECT_EQ(rule.level, expected ? 1 : 0);
        }
    }
}

// With nothing to measure, the verdict comes from the edge alone. The rule named bottom relies on
// bottom being the default edge.
TEST(EdgeRuleView, WithoutAScrollViewTheBottomShowsAndTheTopHides) {
    EdgeRuleView bottom, top;
    top.edge = EdgeRuleView::Edge::top;
    bottom.syncHidden();
    top.syncHidden();
    EXPECT_TRUE(bottom.speaks);
    EXPECT_EQ(bottom.level, 1);
    EXPECT_FALSE(bottom.isHidden());
    EXPECT_EQ(top.level, 0);
    EXPECT_TRUE(top.isHidden());
}

// Covers a fade in from a given start level and then a fade out set off by scrolling, both stepped
// by hand.
TEST(EdgeRuleView, AFadeStepsFromItsStartLevelAndLands) {
    FakeClock clock;
    EdgeRuleView rule;
    rule.surface = &clock;
    rule.startLevel = 0.5;
    rule.syncHidden(); // a bottom rule without a scroll view speaks
    EXPECT_EQ(rule.level, 0.5);
    EXPECT_FALSE(rule.isHidden());
    EXPECT_EQ(clock.starts, 1);
    EXPECT_TRUE(rule.stepFade(0.03));
    EXPECT_NEAR(rule.level, 0.75, 1e-9);
    // At the pace of the first step, 0.25 for 0.03, this one would carry the level from 0.75 to
    // 1.25; it stops at exactly 1. The landing step still returns true, and only the next call
    // reports that nothing is left to do.
    EXPECT_TRUE(rule.stepFade(0.06));
    EXPECT_EQ(rule.level, 1);
    EXPECT_FALSE(rule.isHidden());
    EXPECT_FALSE(rule.stepFade(0.06));

    // Scrolled to the end, the rule falls silent and hides when it reaches 0.
    auto scroll = scrolled(100, 400, 0);
    // At offset 0 there are 300 points below the visible part, so the rule goes on speaking and
    // the level stays at 1 without a new fade.
    rule.watch(*scroll);
    EXPECT_EQ(rule.level, 1);
    // No syncHidden follows: the rule hears of the scroll through the clip view it watches.
    scroll->contentView().scrollToPoint({0, 300});
    // The verdict flips at once, while the level only starts on its way. Hiding waits for level 0,
    // or the fade out would never be seen.
    EXPECT_FALSE(rule.speaks);
    EXPECT_EQ(clock.starts, 2);
    while (rule.stepFade(0.05)) {
    }
    EXPECT_EQ(rule.level, 0);
    EXPECT_TRUE(rule.isHidden());
}

// A bottom rule without a scroll view lands at 1, which is also its start level here, so there is
// no distance to fade.
TEST(EdgeRuleView, ARuleWhosePredecessorStoodWhereItLandsDoesNotFade) {
    FakeClock clock;
    EdgeRuleView rule;
    rule.surface = &clock;
    rule.startLevel = 1;
    rule.syncHidden();
    EXPECT_EQ(rule.level, 1);
    EXPECT_FALSE(rule.stepFade(0.01));
    EXPECT_EQ(clock.starts, 0); // nothing to step, so no clock
}

// At offset 0 the top rule is silent, so it jumps from the start level 0.4 straight to 0. At
// offset 50 it jumps to 1, and the clock is not started either time.
TEST(EdgeRuleView, ReducedMotionSwitchesWithoutIntermediateLevels) {
    FakeClock clock;
    clock.reduced = true;
    auto scroll = scrolled(100, 400, 0);
    EdgeRuleView rule;
    rule.edge = EdgeRuleView::Edge::top;
    rule.surface = &clock;
    rule.startLevel = 0.4;
    rule.watch(*scroll);
    EXPECT_EQ(rule.level, 0);
    EXPECT_TRUE(rule.isHidden());
    scroll->contentView().scrollToPoint({0, 50});
    EXPECT_EQ(rule.level, 1);
    EXPECT_FALSE(rule.isHidden());
    EXPECT_EQ(clock.starts, 0);
}

// The rule's full alpha is 0.12, since 0.6 × 0.12 = 0.072. At scale 2 the 0.5 pt height fills
// exactly one pixel row, so row 0 holds the undiluted colour. The level scales the alpha and
// leaves the red at 1.
TEST(EdgeRuleView, ARuleDrawsItsColourScaledByItsLevel) {
    EdgeRuleView rule({0, 0, 20, 0.5});
    rule.level = 0.6;
    auto bitmap = platform::renderToBitmap(rule, 2);
    EXPECT_NEAR(bitmap.pixel(5, 0).alpha, 0.072, 1.0 / 255);
    EXPECT_NEAR(bitmap.pixel(5, 0).red, 1, 0.02);
    rule.level = 0;
    EXPECT_EQ(platform::renderToBitmap(rule, 2).pixel(5, 0).alpha, 0);
}

TEST(EdgeRuleView, ARuleNeverTakesAClickAndForgetsItsClipView) {
    EdgeRuleView rule({0, 0, 20, 0.5});
    EXPECT_EQ(rule.hitTest({1, 0.2}), nullptr);
    auto scroll = scrolled(100, 400, 0);
    // A baseline is taken instead of assuming 0, so listeners that the scroll view may have itself
    // do not matter.
    auto count = scroll->contentView().boundsDidChange.count();
    {
        // The inner scope destroys the watcher, whose subscription has to end with it; otherwise a
        // later scroll would call into a dead view.
        EdgeRuleView watcher;
        watcher.watch(*scroll);
        EXPECT_EQ(scroll->contentView().boundsDidChange.count(), count + 1);
    }
    EXPECT_EQ(scroll->contentView().boundsDidChange.count(), count);
}

} // namespace
} // namespace notch
