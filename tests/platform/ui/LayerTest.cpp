/*
 * Checks how the values a layer shows follow from its model values and the animations laid over
 * them. Most tests give a Layer some Animation records and read presentation(t) at chosen times,
 * so expected values are plain arithmetic and nothing waits. Layers built on the fixture's
 * Animator share its clock and transactions, which supply begin times, implicit animations and the
 * moment finished animations go. A test that depends on the present must advance the ManualClock,
 * which moves only when told. The last tests reach the same machinery through a View's alpha, a
 * RunLoop and fade transitions.
 */
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace platform;

namespace {

// Runs opacity from 0 to 1 with the default, linear timing: fade(10, 2, ...) is worth (10.5 - 10)
// / 2 = 0.25 at t = 10.5. The begin time is explicit, so the result does not depend on the clock.
Animation fade(double begin, double duration, FillMode fill, bool removedOnCompletion) {
    Animation a;
    a.keyPath = "opacity";
    a.from = 0.0;
    a.to = 1.0;
    a.beginTime = begin;
    a.duration = duration;
    a.fillMode = fill;
    a.removedOnCompletion = removedOnCompletion;
    return a;
}

class LayerTest : public ::testing::Test {
protected:
    // The second value is the media time, which animations are timed by; times near 100 in the
    // tests below count from it.
    ManualClock clock{1.7e9, 100};
    // Must follow clock, which it is constructed from.
    Animator animator{clock};
};

} // namespace

TEST_F(LayerTest, PresentationFollowsALinearAnimationBetweenItsEnds) {
    Layer layer(&animator);
    // This layer has implicit actions on, so the call also starts an animation of its own at 100.
    // It shows nothing at the times 10 to 12 read below.
    layer.setOpacity(0.5);
    // The clock already stands at 100, past this fade's end at 12. It can still be sampled because
    // adding an animation does not sweep out one that is over.
    layer.addAnimation(fade(10, 2, FillMode::removed, true), "fade");
    // Half way, the fade and the model both give 0.5; the next check at a quarter of the way,
    // 0.25, tells them apart.
    EXPECT_DOUBLE_EQ(layer.presentation(11).opacity, 0.5);
    EXPECT_DOUBLE_EQ(layer.presentation(10.5).opacity, 0.25);
    EXPECT_DOUBLE_EQ(layer.presentation(10).opacity, 0.0);
    EXPECT_DOUBLE_EQ(layer.presentation(12).opacity, 0.5) << "ended: the model value shows";
    EXPECT_DOUBLE_EQ(layer.model().opacity, 0.5);
}

TEST_F(LayerTest, FillModesDecideWhatShowsOutsideTheActiveTime) {
    // The animation runs 0 → 1 from t = 10 to t = 12 over a model value of 0.5.
    struct Case {
        FillMode fill;
        // Matters only after the end: backwards fills at 9 even when this is true, while forwards
        // at 13 shows 1.0 only when it is false.
        bool removedOnCompletion;
        double time;
        double expected;
    } cases[] = {
        {FillMode::removed, false, 9, 0.5},  {FillMode::backwards, true, 9, 0.0},   {FillMode::both, true, 9, 0.0},
        {FillMode::forwards, false, 9, 0.5}, {FillMode::forwards, false, 13, 1.0},  {FillMode::both, false, 13, 1.0},
        {FillMode::forwards, true, 13, 0.5}, {FillMode::backwards, false, 13, 0.5}, {FillMode::removed, false, 13, 0.5},
    };
    for (const auto& c : cases) {
        // The false turns implicit actions off. Otherwise setOpacity would add an "opacity"
        // animation beside the one under test.
        Layer layer(&animator, false);
        layer.setOpacity(0.5);
        layer.addAnimation(fade(10, 2, c.fill, c.removedOnCompletion), "fade");
        EXPECT_DOUBLE_EQ(layer.presentation(c.time).opacity, c.expected)
            << "fill " << int(c.fill) << " removed " << c.removedOnCompletion << " at " << c.time;
    }
}

TEST_F(LayerTest, TimingCurvesShapeTheProgress) {
    EXPECT_DOUBLE_EQ(TimingFunction::linear().progress(0.3), 0.3);
    // The curve is symmetric about its middle, so half the time is half the progress.
    EXPECT_NEAR(TimingFunction::easeInEaseOut().progress(0.5), 0.5, 1e-6);
    EXPECT_LT(TimingFunction::easeIn().progress(0.25), 0.25);
    EXPECT_GT(TimingFunction::easeOut().progress(0.25), 0.25);
    // Time is clamped to 0 to 1 before the curve applies. The result is not, as the overshooting
    // curve below shows.
    EXPECT_EQ(TimingFunction::easeOut().progress(-1), 0.0);
    EXPECT_EQ(TimingFunction::easeOut().progress(2), 1.0);
    // A curve with control points beyond 1 overshoots.
    EXPECT_GT(TimingFunction::controlPoints(0.3, 1.6, 0.5, 1).progress(0.5), 1.0);

    Layer layer(&animator, false);
    Animation a = fade(0, 1, FillMode::removed, true);
    a.timing = TimingFunction::easeInEaseOut();
    layer.addAnimation(a, "fade");
    EXPECT_NEAR(layer.presentation(0.5).opacity, 0.5, 1e-6);
    // Linear timing would give exactly 0.2 here; the slow start has to stay under it.
    EXPECT_LT(layer.presentation(0.2).opacity, 0.2);
}

TEST_F(LayerTest, AbsentEndsTakeTheModelValueAndColoursAndTransformsInterpolate) {
    Layer layer(&animator, false);
    layer.setBackgroundColor(Color::rgb(1, 0, 0));
    Animation toBlue;
    toBlue.keyPath = "backgroundColor";
    // With no from, the run starts at the model's red, so half way through its 2 seconds the
    // colour is (0.5, 0, 0.5).
    toBlue.to = Color::rgb(0, 0, 1);
    toBlue.beginTime = 0;
    toBlue.duration = 2;
    layer.addAnimation(toBlue, "fill");
    EXPECT_EQ(*layer.presentation(1).backgroundColor, Color::rgb(0.5, 0, 0.5));

    Animation grow;
    grow.keyPath = "transform";
    // With no to, the run ends at the model's identity transform: half way from 0.5 to 1 is 0.75.
    grow.from = AffineTransform::scale(0.5, 0.5);
    grow.beginTime = 0;
    grow.duration = 1;
    layer.addAnimation(grow, "grow");
    EXPECT_EQ(layer.presentation(0.5).transform, AffineTransform::scale(0.75, 0.75));

    // A value of the wrong kind for its key path changes nothing.
    Animation wrong;
    wrong.keyPath = "opacity";
    wrong.from = Color::black();
    wrong.beginTime = 0;
    wrong.duration = 1;
    layer.addAnimation(wrong, "wrong");
    // 1.0 is the opacity the layer was made with. The colour in from is ignored and is not read as
    // a number.
    EXPECT_DOUBLE_EQ(layer.presentation(0.5).opacity, 1.0);
}

TEST_F(LayerTest, KeyframesPassThroughTheirValuesAtTheirKeyTimes) {
    Layer layer(&animator, false);
    Animation pop;
    pop.keyPath = "opacity";
    pop.values = {0.0, 1.0, 0.5};
    // Key times are fractions of the duration, so 0.25 of 2 seconds puts the peak at t = 0.5.
    pop.keyTimes = {0, 0.25, 1};
    pop.beginTime = 0;
    pop.duration = 2;
    layer.addAnimation(pop, "pop");
    struct Case {
        double time, opacity;
    } cases[] = {{0, 0}, {0.25, 0.5}, {0.5, 1}, {1.25, 0.75}, {1.999, 0.50033}, {2, 1}};
    // At 1.25 the fraction is 0.625, half way from 0.25 to 1, which gives 0.75 between 1.0 and
    // 0.5. Just before the end it is close to the last value 0.5, and at 2 the model's 1 is back.
    for (auto c : cases) EXPECT_NEAR(layer.presentation(c.time).opacity, c.opacity, 1e-3) << "at " << c.time;

    // Key times that do not match the values spread them evenly; the timing
    // curve bends the whole run, not each span.
    pop.keyTimes = {0, 1};
    pop.timing = TimingFunction::easeIn();
    layer.addAnimation(pop, "pop");
    // Three values and two key times do not match, so the values sit at 0, 0.5 and 1. The eased
    // progress at half time is still below 0.5, inside the first span from 0 to 1, where the
    // opacity is twice the progress.
    EXPECT_NEAR(layer.presentation(1).opacity, 2 * TimingFunction::easeIn().progress(0.5), 1e-9);
    EXPECT_LT(layer.presentation(0.5).opacity, 0.5);
}

TEST_F(LayerTest, ScaleKeyPathRescalesTheTransformAndKeepsItsPlace) {
    Layer layer(&animator, false);
    layer.setAffineTransform(AffineTransform::translation(5, 7));
    Animation pop;
    pop.keyPath = "transform.scale";
    pop.values = {0.5, 1.0};
    pop.beginTime = 0;
    pop.duration = 1;
    layer.addAnimation(pop, "pop");
    // The scale lands in a and d while tx and ty stay 5 and 7. Multiplying the whole matrix would
    // have pulled the translation in as well.
    EXPECT_EQ(layer.presentation(0).transform, (AffineTransform{0.5, 0, 0, 0.5, 5, 7}));
    EXPECT_EQ(layer.presentation(0.5).transform, (AffineTransform{0.75, 0, 0, 0.75, 5, 7}));
    EXPECT_EQ(layer.presentation(1).transform, AffineTransform::translation(5, 7));
    // Reading the key path from the model gives a plain number, and still 1: the animation never
    // writes to the model.
    EXPECT_EQ(std::get<double>(*layerValue(layer.model(), "transform.scale")), 1.0);
}

TEST_F(LayerTest, TransformsTurnThroughTheMiddleRatherThanShrinking) {
    auto from = AffineTransform::scale(2, 2);
    auto to = AffineTransform::scale(2, 2)
                  .concatenated(AffineTransform::rotation(std::numbers::pi / 2))
                  .concatenated(AffineTransform::translation(10, -4));
    auto half = std::get<AffineTransform>(*interpolate(from, to, 0.5));
    // Mixing the matrices entry by entry would give a = 1 and b = 1, a length of about 1.41.
    // Keeping the length at 2 takes scale and angle interpolated separately.
    EXPECT_NEAR(std::hypot(half.a, half.b), 2, 1e-9);
    EXPECT_NEAR(std::atan2(half.b, half.a), std::numbers::pi / 4, 1e-9);
    EXPECT_NEAR(half.tx, 5, 1e-9);
    EXPECT_NEAR(half.ty, -2, 1e-9);
    // A turn past half way round goes the shorter way.
    auto back = std::get<AffineTransform>(*interpolate(AffineTransform::rotation(3), AffineTransform::rotation(-3), 0.5));
    // The plain mean of 3 and -3 is 0, the long way round. The short way covers 2π - 6, about
    // 0.28, and its middle is π. The absolute value is taken because atan2 may report that angle
    // as π or -π.
    EXPECT_NEAR(std::fabs(std::atan2(back.b, back.a)), std::numbers::pi, 1e-9);
}

TEST_F(LayerTest, AGroupRunsItsAnimationsOnItsOwnTimeLine) {
    Layer layer(&animator, false);
    // A model opacity of 0 differs from the fade's final 1, so the check at 101 can tell whether
    // the group still shows.
    layer.setOpacity(0);
    Animation fadeIn;
    fadeIn.keyPath = "opacity";
    fadeIn.values = {0.0, 1.0};
    fadeIn.duration = 1;
    // A copy, so late keeps the duration of 1; only its key path, values and begin time differ.
    Animation late = fadeIn;
    late.keyPath = "transform.scale";
    late.values = {1.0, 3.0};
    // Counted from the group's begin, not from the clock: late starts at 100 + 0.5.
    late.beginTime = 0.5;
    Animation group;
    group.animations = {fadeIn, late};
    group.duration = 1;
    group.timing = TimingFunction::linear();
    layer.addAnimation(group, "burst"); // begins now, at 100
    ASSERT_DOUBLE_EQ(*layer.animation("burst")->beginTime, 100);
    EXPECT_DOUBLE_EQ(layer.presentation(99.9).opacity, 0) << "not begun: the model shows";
    EXPECT_DOUBLE_EQ(layer.presentation(100.25).opacity, 0.25);
    EXPECT_TRUE(layer.presentation(100.25).transform.isIdentity()) << "a child waits for its own begin";
    // 0.25 into the late child: 1 + 0.25 × (3 - 1) = 1.5.
    EXPECT_NEAR(layer.presentation(100.75).transform.a, 1.5, 1e-9);
    // The group's end cuts the later child short, and then the model shows again.
    EXPECT_DOUBLE_EQ(layer.presentation(101).opacity, 0);
    // Left to itself, late would run on to 101.5.
    EXPECT_TRUE(layer.presentation(101).transform.isIdentity());
    clock.advance(1);
    EXPECT_EQ(layer.animation("burst"), nullptr) << "removed once over";
}

TEST_F(LayerTest, AnimationsAreReplacedAndRemovedByKey) {
    Layer layer(nullptr, false); // no clock: nothing ends by itself
    layer.addAnimation(fade(0, 1, FillMode::removed, true), "a");
    layer.addAnimation(fade(0, 1, FillMode::removed, true), "b");
    layer.addAnimation(fade(5, 3, FillMode::removed, true), "a");
    // Adding under a used key drops the old animation and puts the new one last, so "a" now
    // follows "b".
    EXPECT_EQ(layer.animationKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_DOUBLE_EQ(layer.animation("a")->duration, 3);
    layer.removeAnimation("a");
    EXPECT_EQ(layer.animation("a"), nullptr);
    EXPECT_EQ(layer.animationKeys(), (std::vector<std::string>{"b"}));

    layer.addAnimation(fade(0, 1, FillMode::forwards, false), "kept");
    // "b" ended at 1 and goes. "kept" ended then as well but stays, because removedOnCompletion is
    // false.
    layer.removeFinishedAnimations(2);
    EXPECT_EQ(layer.animationKeys(), (std::vector<std::string>{"kept"}));
    layer.removeAllAnimations();
    EXPECT_TRUE(layer.animationKeys().empty());
}

TEST_F(LayerTest, AnAnimationWithoutBeginTimeStartsWhenAdded) {
    Layer layer(&animator, false);
    Animation a = fade(0, 1, FillMode::removed, true);
    // With the begin time empty, adding fills in the clock's present media time, 100.
    a.beginTime.reset();
    layer.addAnimation(a, "fade");
    EXPECT_DOUBLE_EQ(*layer.animation("fade")->beginTime, 100);
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(layer.presentation(clock.mediaTime()).opacity, 0.25);
}

TEST_F(LayerTest, ImplicitActionsAnimateChangesUnlessTheTransactionDisablesThem) {
    Layer layer(&animator);
    layer.setOpacity(0.2);
    const Animation* implicit = layer.animation("opacity");
    // The pointer is read on the next line, so a missing animation has to stop the test here.
    ASSERT_NE(implicit, nullptr);
    EXPECT_DOUBLE_EQ(implicit->duration, 0.25);
    // The animation starts from the old value, 1.0, and reaches the new model value after the
    // default 0.25 seconds.
    EXPECT_DOUBLE_EQ(layer.presentation(100).opacity, 1.0);
    EXPECT_DOUBLE_EQ(layer.presentation(100.25).opacity, 0.2);
    layer.removeAllAnimations();

    {
        // The true disables actions for this scope only; leaving the block closes the transaction
        // and restores them.
        Transaction transaction(animator, true);
        layer.setOpacity(0.7);
        layer.setBackgroundColor(Color::white());
    }
    EXPECT_TRUE(layer.animationKeys().empty());
    EXPECT_DOUBLE_EQ(layer.presentation(100).opacity, 0.7);
    EXPECT_EQ(animator.transactionDepth(), 0);

    {
        Transaction outer(animator);
        // Sets the duration of the open transaction, here outer, so it is gone when outer closes
        // and the default 0.25 returns.
        animator.setAnimationDuration(1);
        {
            Transaction inner(animator);
            EXPECT_DOUBLE_EQ(animator.animationDuration(), 1) << "nested transactions inherit";
            // The implicit animation takes its duration at this moment, from inner, which
            // inherited 1 from outer.
            layer.setCornerRadius(8);
        }
    }
    EXPECT_DOUBLE_EQ(layer.animation("cornerRadius")->duration, 1);
    EXPECT_DOUBLE_EQ(animator.animationDuration(), 0.25);

    // An unchanged value starts nothing; a view's layer never animates by itself.
    layer.removeAllAnimations();
    layer.setCornerRadius(8);
    EXPECT_TRUE(layer.animationKeys().empty());
    Layer viewLayer(&animator, false);
    viewLayer.setOpacity(0.1);
    EXPECT_TRUE(viewLayer.animationKeys().empty());
}

TEST_F(LayerTest, SettingsOutsideATransactionLastUntilFlushed) {
    Layer layer(&animator);
    // No transaction is open, so the setting holds until flush() and not just for the next change.
    animator.setDisableActions(true);
    layer.setOpacity(0.3);
    EXPECT_TRUE(layer.animationKeys().empty());
    animator.flush();
    layer.setOpacity(0.6);
    EXPECT_NE(layer.animation("opacity"), nullptr);
}

TEST_F(LayerTest, AnImplicitAnimationStartsFromWhatIsShown) {
    Layer layer(&animator);
    layer.setOpacity(0); // animates 1 → 0 over 0.25 s from t = 100
    clock.advance(0.125);
    // The timing curve of implicit animations is not assumed, so the half-way value is only
    // bounded between the two ends.
    double shown = layer.presentation(clock.mediaTime()).opacity;
    ASSERT_GT(shown, 0.0);
    ASSERT_LT(shown, 1.0);
    layer.setOpacity(1);
    // Starting from the model's 0 would make the layer jump, since it is still partly visible when
    // the second change comes.
    EXPECT_DOUBLE_EQ(std::get<double>(*layer.animation("opacity")->from), shown);
}

TEST_F(LayerTest, AViewAlphaLivesInItsLayerAndAnimatesFromWhatIsShown) {
    View view({0, 0, 10, 10});
    view.setAlphaValue(0.4);
    view.animateAlphaValue(1, 0.12, TimingFunction::easeOut(), animator);
    ASSERT_NE(view.layer(), nullptr) << "animating makes the view layer-backed";
    // The model takes the target at once; only the presentation travels from 0.4 to 1.
    EXPECT_DOUBLE_EQ(view.alphaValue(), 1);
    EXPECT_DOUBLE_EQ(view.layer()->opacity(), 1);
    EXPECT_DOUBLE_EQ(view.layer()->presentation(100).opacity, 0.4);
    EXPECT_DOUBLE_EQ(view.layer()->presentation(100.12).opacity, 1);

    clock.advance(0.06);
    double midway = view.layer()->presentation(clock.mediaTime()).opacity;
    view.animateAlphaValue(0, 0.12, TimingFunction::linear(), animator);
    // The clock has not moved since midway was read, so equal values mean the second change takes
    // over without a jump.
    EXPECT_DOUBLE_EQ(view.layer()->presentation(clock.mediaTime()).opacity, midway);
    view.animateAlphaValue(0.5, 0, TimingFunction::linear(), animator);
    EXPECT_TRUE(view.layer()->animationKeys().empty()) << "no duration: the value lands at once";
    EXPECT_DOUBLE_EQ(view.layer()->presentation(clock.mediaTime()).opacity, 0.5);
}

TEST_F(LayerTest, AFinishedAnimationIsGoneOnceTheClockPassesItsEnd) {
    Layer layer(&animator, false);
    Animation a = fade(100, 0.5, FillMode::forwards, true);
    layer.addAnimation(a, "fill");
    // The layer stored its own copy of the animation, so changing a here affects only the next one
    // added.
    a.removedOnCompletion = false;
    layer.addAnimation(a, "kept");
    EXPECT_NE(layer.animation("fill"), nullptr);
    // Lands exactly on the end, 100 + 0.5, which already counts as finished. Fill mode forwards
    // does not save "fill", since it is removed on completion.
    clock.advance(0.5);
    EXPECT_EQ(layer.animation("fill"), nullptr);
    EXPECT_EQ(layer.animationKeys(), (std::vector<std::string>{"kept"}));
}

// The completion of an animated alpha change runs once, when the change has
// run its course, on the loop it was given.
TEST(AlphaAnimation, TheCompletionRunsOnceTheChangeHasRunItsCourse) {
    struct Case {
        double duration;
        double early; // a time before which the completion must not have run
    };
    for (const Case c : {Case{0.12, 0.1}, Case{0, 0}}) {
        // Built afresh for each case, clock first, because the loop and the animator are
        // constructed from it.
        ManualClock clock;
        RunLoop loop(clock);
        Animator animator(clock);
        View view({0, 0, 10, 10});
        int completions = 0;
        view.animateAlphaValue(0, c.duration, TimingFunction::easeOut(), animator, loop, [&] { ++completions; });
        EXPECT_DOUBLE_EQ(view.alphaValue(), 0) << "the model value is set at once";
        // With no duration there is no animation to look up and no earlier moment to test.
        if (c.duration > 0) {
            ASSERT_NE(view.layer()->animation("opacity"), nullptr);
            loop.advance(c.early);
            EXPECT_EQ(completions, 0) << c.duration;
        }
        // Moves the total just past the end: 0.1 + 0.03 = 0.13 for a duration of 0.12. With no
        // duration, 0.01 is enough.
        loop.advance(c.duration - c.early + 0.01);
        EXPECT_EQ(completions, 1) << c.duration;
        // Another second on the same loop would reveal a completion that is scheduled twice or
        // repeats.
        loop.advance(1);
        EXPECT_EQ(completions, 1) << c.duration;
    }
}

TEST(FadeTransition, OneFadeAKeyAndEndedFadesAreGone) {
    ManualClock clock;
    Animator animator(clock);
    Layer layer(&animator);
    layer.addTransition({std::nullopt, 0.5, TimingFunction::linear(), nullptr, 1}, "a");
    layer.addTransition({std::nullopt, 0.2, TimingFunction::linear(), nullptr, 1}, "a");
    ASSERT_NE(layer.transition("a"), nullptr);
    EXPECT_DOUBLE_EQ(layer.transition("a")->duration, 0.2) << "a second fade under a key replaces the first";
    EXPECT_DOUBLE_EQ(*layer.transition("a")->beginTime, clock.mediaTime()) << "a fade begins when it is added";
    auto shown = layer.fadeAt(clock.mediaTime() + 0.1);
    ASSERT_TRUE(shown);
    // The second part of the result is the progress: 0.1 of the replacing fade's 0.2 seconds is
    // 0.5. The first fade, 0.5 long, would have given 0.2.
    EXPECT_DOUBLE_EQ(shown->second, 0.5);
    EXPECT_FALSE(layer.fadeAt(clock.mediaTime() + 0.2)) << "nothing fades once the duration has run";
    clock.advance(0.2);
    EXPECT_EQ(layer.transition("a"), nullptr);
}
