// The companion sync and its 30 Hz clock: the face marks and fold, the ear's
// cross-fade, the switch thumb, the live field, and the clock's own steps.
#include "notch-surface/surface/FrameTimer.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Rect;

// The thumb's x is measured from the segment's left edge: the type tab gives 102 - 100 = 2 with
// width 56, the dict tab 160 - 100 = 60 with width 58. The tests below expect these numbers.
const Rect segment{100, 10, 120, 24};
const Rect typeTab{102, 12, 56, 20};
const Rect dictTab{160, 12, 58, 20};

// Each test puts a shape on the surface with draw(), then either lets the manual clock run through
// rig.advance() or steps the companion by hand, and reads the result from the view.
class CompanionClock : public ::testing::Test {
protected:
    CompanionClock() { send(R"({"t":"config","tokens":{"design":"companion"}})"); }

    void send(const std::string& line) { surface.handle(platform::Json::parse(line)); }

    // Stands the surface in a drawn companion shape with these controls, as a rebuild leaves it.
    void draw(std::optional<CompanionDrawn> drawn, std::map<std::string, Rect> controls = {},
              std::optional<CompanionView> model = CompanionView{}) {
        // The same shape and controls go into both the snapshot's layout and the view, so the two
        // agree before the sync runs. Controls left out of the call are absent, which means no
        // face, ear, switch or field rectangle.
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.layout.companion = drawn;
        snapshot.layout.controls = controls;
        auto& notch = SurfaceLabAccess::view(surface);
        notch.companionDrawn = drawn;
        // Moving is fine here because the snapshot has already taken its copy.
        notch.controls = std::move(controls);
        notch.companionView = std::move(model);
        surface.syncCompanion();
    }

    NotchView& notch() { return SurfaceLabAccess::view(surface); }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
};

TEST_F(CompanionClock, TheFoldIntoTheNotchSpringsOrUnderReducedMotionLandsAtOnce) {
    draw(CompanionDrawn::rest);
    // Stopping the driver first means that a spring found running afterwards was started by the
    // fold.
    surface.stopSpringDriver();
    draw(CompanionDrawn::hidden);
    EXPECT_EQ(surface.companion().faceFoldTarget, 1);
    // No time has passed since the draw, so the target has moved but the fold itself has not.
    EXPECT_EQ(surface.companion().faceFold, 0);
    EXPECT_TRUE(surface.springRunning());

    send(R"({"t":"config","tokens":{"design":"companion","reducedMotion":true}})");
    draw(CompanionDrawn::rest);
    surface.stopSpringDriver();
    // Stopped again, so that the check below shows the reduced-motion fold starting no spring of
    // its own.
    draw(CompanionDrawn::hidden);
    EXPECT_EQ(surface.companion().faceFold, 1);
    EXPECT_EQ(surface.companion().faceFoldVel, 0);
    EXPECT_FALSE(surface.springRunning());
}

TEST_F(CompanionClock, TheFaceTakesItsMarksFromTheModel) {
    // One model is carried through three shapes, so a mark that changes between the first two
    // draws does so because of the shape alone.
    CompanionView model;
    model.unread = true;
    model.muted = true;
    model.livePhase = "talking";
    draw(CompanionDrawn::rest, {}, model);
    const auto& face = *surface.view().faceView;
    EXPECT_TRUE(face.unread);
    EXPECT_TRUE(face.muted);
    EXPECT_FALSE(face.haloOn);
    draw(CompanionDrawn::live, {}, model);
    EXPECT_FALSE(face.unread); // only the resting shapes show the unread dot
    EXPECT_TRUE(face.haloOn);
    model.livePhase.clear();
    model.unread = false;
    // In the status shape a badge count lights the unread mark even though the model's unread flag
    // is off.
    model.badge = 2;
    draw(CompanionDrawn::status, {}, model);
    EXPECT_TRUE(face.unread);
    EXPECT_FALSE(face.muted); // muted shows only in a call
}

TEST_F(CompanionClock, TheFaceIsPlacedFadedAndHiddenByItsFold) {
    const Rect faceRect{630, 4, 24, 24};
    SurfaceLabAccess::snapshot(surface).layout.notch = {663, 0, 185, 32};
    const auto& face = *surface.view().faceView;
    struct Case {
        const char* name;
        std::optional<CompanionDrawn> drawn;
        bool withFace;
        double fold;
        bool hidden;
        double alpha;
    } cases[] = {
        {"no companion", std::nullopt, true, 0, true, 1},          {"no face control", CompanionDrawn::rest, false, 0, true, 1},
        {"at rest", CompanionDrawn::rest, true, 0, false, 1},      {"half folded", CompanionDrawn::panel, true, 0.5, false, 0.5},
        {"folded away", CompanionDrawn::hidden, true, 1, true, 0},
    };
    for (const auto& c : cases) {
        std::map<std::string, Rect> controls;
        if (c.withFace) controls["cmp.face"] = faceRect;
        draw(c.drawn, controls);
        // With surfaceAlpha at 1 the expected alpha is 1 minus the fold, so a fold of 0.5 gives
        // 0.5.
        notch().surfaceAlpha = 1;
        SurfaceLabAccess::snapshot(surface).layout.notch = {663, 0, 185, 32};
        // The fold is set after draw(), whose sync may choose its own, and positionFace() then
        // places the face from this value.
        SurfaceLabAccess::companion(surface).faceFold = c.fold;
        surface.positionFace();
        EXPECT_EQ(face.isHidden(), c.hidden) << c.name;
        // The first two rows check hiding alone; their alpha of 1 is not read.
        if (c.drawn && c.withFace) {
            EXPECT_EQ(face.frame(), Surface::companionFaceFrame(faceRect, {663, 0, 185, 32}, c.fold)) << c.name;
            EXPECT_DOUBLE_EQ(face.alphaValue(), c.alpha) << c.name;
        }
    }
}

TEST_F(CompanionClock, TheEarCrossFadesOnlyWhenThereAreWordsToFade) {
    struct Case {
        const char* name;
        bool reducedMotion;
        std::string oldText;
        bool oldIsLine;
        // 0 is a fade that has just begun and 1 is no fade or a finished one. While it runs, the
        // outgoing word is kept in cmpEarWas.
        double swap;
        std::string was;
    };
    // The panel's ear has no words.
    const Case cases[] = {
        {"line flag changes over empty text", false, "", true, 1, ""},
        {"a word gives way to none", false, "Vesk", false, 0, "Vesk"},
        {"a word gives way under reduced motion", true, "Vesk", false, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send(std::string(R"({"t":"config","tokens":{"design":"companion","reducedMotion":)") +
             (c.reducedMotion ? "true" : "false") + "}}");
        notch().cmpEarText = c.oldText;
        notch().cmpEarIsLine = c.oldIsLine;
        // Starting from the settled state means a 0 after the draw can only come from a fade that
        // this draw began.
        notch().cmpEarSwap = 1;
        notch().cmpEarWas.clear();
        draw(CompanionDrawn::panel);
        EXPECT_EQ(notch().cmpEarSwap, c.swap);
        EXPECT_EQ(notch().cmpEarWas, c.was);
        EXPECT_EQ(notch().cmpEarText, "");
        EXPECT_FALSE(notch().cmpEarIsLine);
    }
}

TEST_F(CompanionClock, TheEarFadeRunsOnTheClockAndEnds) {
    draw(CompanionDrawn::rest, {{"cmp.earText", {60, 8, 40, 16}}});
    ASSERT_EQ(notch().cmpEarText, "Vesk");
    draw(CompanionDrawn::panel);
    ASSERT_EQ(notch().cmpEarSwap, 0);
    EXPECT_EQ(notch().cmpEarWasRect, (Rect{60, 8, 40, 16})); // the last synced ear's place
    ASSERT_TRUE(surface.companionClockRunning());
    // The clock moves in steps of about 0.033 s, so progress after 0.06 s is coarse and anything
    // from 0.2 to 0.8 is accepted.
    rig.advance(0.06 + 1e-6);
    EXPECT_NEAR(notch().cmpEarSwap, 0.5, 0.3);
    rig.advance(0.2);
    EXPECT_EQ(notch().cmpEarSwap, 1);
    EXPECT_EQ(notch().cmpEarWas, "");
    // The old word and its rectangle are dropped when the fade ends, so later ticks have no
    // vanished ear to repaint.
    EXPECT_FALSE(notch().cmpEarWasRect);
    EXPECT_FALSE(surface.companionClockRunning()); // nothing moves any more
}

TEST_F(CompanionClock, TheFirstPanelSyncPlacesTheThumbLaterOnesSlideIt) {
    std::map<std::string, Rect> controls{{"cmp.sw.seg", segment}, {"cmp.sw.type", typeTab}, {"cmp.sw.dict", dictTab}};
    draw(CompanionDrawn::panel, controls);
    EXPECT_EQ(notch().cmpThumbKey, "type");
    EXPECT_EQ(notch().cmpThumbX, 2);
    EXPECT_EQ(notch().cmpThumbW, 56);
    EXPECT_FALSE(notch().cmpThumbMoving());

    CompanionView dictating;
    dictating.dict = true;
    draw(CompanionDrawn::panel, controls, dictating);
    EXPECT_EQ(notch().cmpThumbKey, "dict");
    // The target jumps to the new tab at once, while the drawn position is left for the clock to
    // move.
    EXPECT_EQ(notch().cmpThumbToX, 60);
    EXPECT_EQ(notch().cmpThumbX, 2); // it slides from where it was
    ASSERT_TRUE(surface.companionClockRunning());
    rig.advance(0.1);
    EXPECT_GT(notch().cmpThumbX, 2);
    // The bound lies half a point past the target of 60, which leaves room for a slight overshoot.
    EXPECT_LT(notch().cmpThumbX, 60.5);
    rig.advance(2);
    // The comparison is exact: the slide must end on its target with no speed left, and the clock
    // stops once nothing moves.
    EXPECT_EQ(notch().cmpThumbX, 60);
    EXPECT_EQ(notch().cmpThumbW, 58);
    EXPECT_EQ(notch().cmpThumbVX, 0);
    EXPECT_FALSE(surface.companionClockRunning());

    draw(CompanionDrawn::rest, controls);
    // Leaving the panel forgets the thumb although the switch rectangles are still given, so the
    // next panel places it afresh instead of sliding it from an old spot.
    EXPECT_FALSE(notch().cmpThumbKey);
}

TEST_F(CompanionClock, OfflineWithoutAFilmEverythingLandsAtOnce) {
    // runMode is global and is put back on the last line of this test. Checks in between should
    // stay EXPECT, because a failing ASSERT returns early and would leave later tests offline.
    runMode = RunMode::snapshot;
    std::map<std::string, Rect> controls{{"cmp.sw.seg", segment}, {"cmp.sw.type", typeTab}, {"cmp.sw.dict", dictTab}};
    draw(CompanionDrawn::hidden);
    EXPECT_EQ(surface.companion().faceFold, 1);
    draw(CompanionDrawn::panel, controls);
    CompanionView dictating;
    dictating.dict = true;
    draw(CompanionDrawn::panel, controls, dictating);
    EXPECT_EQ(notch().cmpThumbX, 60);
    EXPECT_EQ(surface.companion().faceFold, 0);
    EXPECT_FALSE(surface.companionClockRunning()); // the film recorder steps it offline

    surface.rollFilm(true);
    // The default model has dict off, so the thumb's target is now the type tab at 2 while it
    // still stands at 60.
    draw(CompanionDrawn::panel, controls);
    EXPECT_EQ(notch().cmpThumbX, 60); // a rolling film lets it slide, stepped by the recorder
    EXPECT_FALSE(surface.companionClockRunning());
    // The step returns true as long as something is still moving, which tells its caller to go on.
    EXPECT_TRUE(surface.stepCompanionClock(1.0 / 120, 0));
    EXPECT_LT(notch().cmpThumbX, 60);
    // Settling jumps to the end of the slide in one call, with no further steps.
    surface.settleCompanionForLab();
    EXPECT_EQ(notch().cmpThumbX, 2);
    EXPECT_EQ(notch().cmpThumbVX, 0);
    surface.rollFilm(false);
    runMode = RunMode::normal;
}

TEST_F(CompanionClock, ATickHalfASecondLateAdvancesOneFifteenthOnly) {
    draw(CompanionDrawn::live);
    ASSERT_TRUE(surface.companionClockRunning());
    double before = notch().cmpTime;
    // Backdating the last tick by 0.5 s imitates a stalled run loop without moving the manual
    // clock.
    SurfaceLabAccess::clocks(surface).companionLastTick = rig.clock.mediaTime() - 0.5;
    surface.companionTick();
    EXPECT_NEAR(notch().cmpTime - before, 1.0 / 15, 1e-12);
    // The last tick becomes the present, so the 0.433 s beyond the cap is dropped and not caught
    // up by later ticks.
    EXPECT_EQ(surface.clocks().companionLastTick, rig.clock.mediaTime());
}

TEST(FrameTimer, EachTickMayComeAsLateAsItsTolerance) {
    platform::ManualClock clock;
    platform::RunLoop loop{clock};
    FrameTimer timer(loop, 1.0 / 30, 0.005);
    std::vector<double> ticks;
    timer.start([&] { ticks.push_back(clock.uptime()); });
    // At about 0.0323 s the first tick, due at 0.0333 s, must not have come.
    loop.advance(1.0 / 30 - 0.001);
    EXPECT_TRUE(ticks.empty()) << "not due yet";
    // The loop is now at about 0.132 s. Even with every tick 0.0383 s after the one before, the
    // second falls at 0.077 s, so two are certain.
    loop.advance(0.1);
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_NEAR(ticks[0], 1.0 / 30 + 0.005, 1e-9) << "fired at the end of its slack";
    timer.stop();
    const auto fired = ticks.size();
    loop.advance(0.1);
    EXPECT_EQ(ticks.size(), fired) << "stopped";
}

TEST_F(CompanionClock, TheLiveShapeKeepsTheClockAWorkingStatusUntilReducedMotion) {
    draw(CompanionDrawn::live);
    // A full second outlasts the short ear fade, so a clock still running is kept alive by the
    // shape itself.
    rig.advance(1);
    EXPECT_TRUE(surface.companionClockRunning()); // the halo is on

    CompanionView working;
    working.statusKind = CompanionView::StatusKind::working;
    working.statusText = "Reading";
    draw(CompanionDrawn::status, {}, working);
    rig.advance(1);
    EXPECT_TRUE(surface.companionClockRunning());
    send(R"({"t":"config","tokens":{"design":"companion","reducedMotion":true}})");
    // The shape is drawn again so that the sync sees the new setting, and the 0.2 s that follow
    // let any remaining fade finish.
    draw(CompanionDrawn::status, {}, working);
    rig.advance(0.2);
    EXPECT_FALSE(surface.companionClockRunning());

    draw(CompanionDrawn::rest);
    rig.advance(0.2);
    EXPECT_FALSE(surface.companionClockRunning());
}

TEST_F(CompanionClock, TheLiveHaloFollowsTheNewestLevel) {
    draw(CompanionDrawn::live);
    // The last entry is the newest. 3.0 is clamped to 1 and gives 0.28; the first entry would have
    // given 0.2 * 0.28 = 0.056.
    notch().waveLevels = {0.2, 3.0};
    surface.stepCompanionClock(1.0 / 30, 0);
    EXPECT_NEAR(surface.view().faceView->haloAmp, 0.28, 1e-12); // clamped to 1, smoothed by 0.28
    // No levels counts as a level of 0, so the halo decays by the same smoothing instead of
    // stopping: 0.28 * 0.72 = 0.2016.
    notch().waveLevels.clear();
    surface.stepCompanionClock(1.0 / 30, 0);
    EXPECT_NEAR(surface.view().faceView->haloAmp, 0.28 * 0.72, 1e-12);
}

TEST_F(CompanionClock, EachTickRepaintsOnlyTheMovingMarks) {
    CompanionView call;
    call.livePhase = "talking";
    call.liveCards = {{"a", true, "Booking", "", "", ""}, {"b", false, "Done", "", "", ""}};
    draw(CompanionDrawn::live,
         {{"cmp.ear", {10, 10, 20, 20}},
          {"cmp.live.cap", {40, 60, 100, 14}},
          {"cmp.card.0.icon", {20, 100, 16, 16}},
          {"cmp.card.1.icon", {20, 140, 16, 16}}},
         call);
    notch().cmpEarSwap = 1; // no ear fading out
    notch().cmpEarWasRect.reset();
    // A fresh probe holds just the rectangles of the step that follows.
    notch().dirtyProbe.emplace();
    // The three marks together span x 10 to 140 and y 10 to 116. Growing that by 4 on each side
    // gives origin 6, 6 and size 138 by 114. Counting the finished card's icon, which ends at y
    // 156, would make the height 154.
    surface.stepCompanionClock(1.0 / 30, 0);
    // The ear, the caption and the working card's icon, grown by 4 pt.
    EXPECT_EQ(surface.view().dirtyProbe->back(), (Rect{6, 6, 138, 114}));

    draw(CompanionDrawn::ptt);
    notch().cmpEarWasRect.reset();
    notch().dirtyProbe.emplace();
    surface.stepCompanionClock(1.0 / 30, 0);
    EXPECT_EQ(surface.view().dirtyProbe->back(), surface.view().bounds()); // nothing to aim at: the whole view
}

TEST_F(CompanionClock, TheClockNeverRunsHiddenOrWithoutAShape) {
    draw(CompanionDrawn::live);
    ASSERT_TRUE(surface.companionClockRunning());
    send(R"({"t":"hide"})");
    EXPECT_FALSE(surface.companionClockRunning());
    // An explicit sync must not restart the clock while the surface is hidden, even though the
    // live shape is still set.
    surface.syncCompanionClock();
    EXPECT_FALSE(surface.companionClockRunning());
    // Showing the surface restarts the clock with no new draw, because the shape outlived the
    // hide.
    send(R"({"t":"show"})");
    EXPECT_TRUE(surface.companionClockRunning());
    draw(std::nullopt);
    EXPECT_FALSE(surface.companionClockRunning());
    EXPECT_TRUE(surface.view().faceView->isHidden());
    // Without a shape the ear counts as settled, so no half-finished fade is left behind.
    EXPECT_EQ(surface.view().cmpEarSwap, 1);
    EXPECT_FALSE(surface.stepCompanionClock(1.0 / 30, 0));
}

TEST_F(CompanionClock, TheLiveFieldComesWithItsControlAndGivesUpTheKeyboardAsItGoes) {
    draw(CompanionDrawn::live, {{"cmp.live.field", {40, 80, 240, 22}}});
    // The pointer is kept to show that a second draw moves the existing field. Building a new one
    // would lose typed text and the keyboard focus.
    const auto* field = surface.cmpLiveField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->frame(), (Rect{40, 80, 240, 22}));
    EXPECT_EQ(field->superview(), &surface.view());
    EXPECT_EQ(field->placeholderString(), "Type or paste a link. The call keeps going.");
    EXPECT_EQ(field->accessibilityLabel(), "Type while talking");
    EXPECT_EQ(field->font.pointSize(), 14.5);

    draw(CompanionDrawn::live, {{"cmp.live.field", {40, 90, 200, 22}}});
    EXPECT_EQ(surface.cmpLiveField(), field); // the same field, moved
    EXPECT_EQ(field->frame(), (Rect{40, 90, 200, 22}));

    draw(CompanionDrawn::panel);
    // The field is looked up again here, since the saved pointer may no longer be valid once the
    // control is gone.
    EXPECT_FALSE(surface.cmpLiveField());
}

} // namespace
} // namespace notch
