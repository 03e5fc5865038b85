// The logo driver and the 30 Hz pulse: what they repaint, when they run, and
// that they stop when nothing they drive shows.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Rect;

// A logo that draws nothing: the drivers only need one to be loaded.
class StillLogo final : public VeskMotionAsset {
public:
    void draw(platform::GraphicsContext&, const Rect&, double, std::optional<double>, bool) const override {}
};

// Each test gets a fresh rig, so springs and timers start over. Surface::logoElapsed is static and
// carries over from test to test, which is why it is compared with a value read beforehand and not
// with zero.
class SurfaceDrivers : public ::testing::Test {
protected:
    void send(const std::string& line) { surface.handle(platform::Json::parse(line)); }

    // The counter is raised before use, so the first view has sequence 1 and a later one is not
    // dropped as stale. State and payload are pasted in unescaped: the state must be a plain word
    // and the payload valid JSON.
    void view(const char* state, const char* payload = "{}") {
        send(std::string(R"({"t":"view","epoch":1,"turnId":"a","seq":)") + std::to_string(++seq) + R"(,"state":")" + state +
             R"(","payload":)" + payload + "}");
    }

    // Sets the asset straight on the view, which does not wake the driver. Load it before the view
    // message that should start the logo, or call syncLogoDriver() afterwards.
    void loadLogo() { SurfaceLabAccess::view(surface).logo = std::make_shared<StillLogo>(); }
    // Lets the shape spring come to rest, so only the small clocks still tick.
    void settle() { rig.advance(3); }
    // Starts recording every invalidation of the notch view from here on.
    void probe() { SurfaceLabAccess::view(surface).dirtyProbe.emplace(); }
    // Without probe() the list is empty too, so a test that expects no repaint must have called it
    // first. The result is a copy and does not grow with later invalidations.
    std::vector<Rect> probed() const { return surface.view().dirtyProbe.value_or(std::vector<Rect>{}); }

    testing::SurfaceRig rig;
    // Must stay below rig: members are initialised in order of declaration, and this reference is
    // taken from the finished rig.
    Surface& surface = rig.surface;
    int seq = 0;
};

TEST_F(SurfaceDrivers, UnderReducedMotionTheLogoRestsOnItsFirstFrameAndNoClockRuns) {
    send(R"({"t":"config","tokens":{"reducedMotion":true}})");
    loadLogo();
    // Not zero, so that the zero expected below shows a reset and not a time that was left alone.
    SurfaceLabAccess::view(surface).logoTime = 3;
    view("hint");
    settle();
    EXPECT_EQ(surface.view().logoTime, 0);
    EXPECT_FALSE(surface.logoRunning());
    view("thinking");
    settle();
    EXPECT_FALSE(surface.pulseRunning());
    EXPECT_FALSE(surface.logoRunning());
    EXPECT_EQ(surface.view().orbTime, 0);
}

TEST_F(SurfaceDrivers, ARestartedLogoGoesOnFromTheSharedTimeWithoutThePause) {
    loadLogo();
    view("hint");
    settle();
    ASSERT_TRUE(surface.logoRunning());
    double before = Surface::logoElapsed;
    rig.advance(1);
    // The clock moves in 60 Hz ticks, so after one second it may be up to a tick off; 1e-9 covers
    // rounding.
    EXPECT_NEAR(Surface::logoElapsed - before, 1, 1.0 / 60 + 1e-9);
    EXPECT_EQ(surface.view().logoTime, Surface::logoElapsed);

    send(R"({"t":"hide"})");
    EXPECT_FALSE(surface.logoRunning());
    // Read after the hide, so the five hidden seconds must leave no trace: the view resumes at
    // this value, and half a second later the shared time is half a second past it.
    double paused = Surface::logoElapsed;
    rig.advance(5);
    send(R"({"t":"show"})");
    ASSERT_TRUE(surface.logoRunning());
    EXPECT_EQ(surface.view().logoTime, paused); // not from 0, and the pause is not counted
    rig.advance(0.5);
    EXPECT_NEAR(Surface::logoElapsed - paused, 0.5, 1.0 / 60 + 1e-9);
}

// The x of 116 is the bar's left edge, 100, plus 16. Down the bar the logo is centred: (32 - 20) /
// 2 = 6 for the hint in a 32 pt bar, (24 - 18) / 2 = 3 for the island. A 14 pt bar has no room for
// 20 points, so the logo shrinks to 12 and keeps one point above and below.
TEST_F(SurfaceDrivers, TheRestingLogoSitsSixteenPointsIntoTheBar) {
    struct Case {
        const char* name;
        SurfaceState state;
        double barHeight;
        bool island;
        bool sliver;
        std::optional<CompanionDrawn> companion;
        std::vector<Rect> rects;
    };
    const Case cases[] = {
        {"hint, 32 pt bar", SurfaceState::hint, 32, false, false, std::nullopt, {{116, 6, 20, 20}}},
        {"hint, 14 pt bar", SurfaceState::hint, 14, false, false, std::nullopt, {{116, 1, 12, 12}}},
        {"hint, 26 pt bar", SurfaceState::hint, 26, false, false, std::nullopt, {{116, 3, 20, 20}}},
        {"island at rest", SurfaceState::dormant, 24, true, false, std::nullopt, {{116, 3, 18, 18}}},
        {"notch at rest", SurfaceState::dormant, 24, false, false, std::nullopt, {}},
        {"island notification sliver", SurfaceState::notif, 24, true, true, std::nullopt, {{116, 3, 18, 18}}},
        {"island notification card", SurfaceState::notif, 24, true, false, std::nullopt, {}},
        {"companion hint", SurfaceState::hint, 32, false, false, CompanionDrawn::hover, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // State and view fields are written directly, with no layout pass, so logoRects() is asked
        // about exactly this combination.
        SurfaceLabAccess::snapshot(surface).state = c.state;
        auto& notch = SurfaceLabAccess::view(surface);
        notch.currentBar = {100, 0, 300, c.barHeight};
        notch.virtualIsland = c.island;
        notch.restHidden = false;
        notch.companionDrawn = c.companion;
        // The sliver is told from the card by its control, so one left over from the case before
        // would give the card a logo.
        notch.controls.clear();
        if (c.sliver) notch.controls["sliver"] = {150, 5, 60, 4};
        EXPECT_EQ(surface.logoRects(), c.rects);
    }
}

TEST_F(SurfaceDrivers, TheThinkingLogoCountsOnlyWithTheLogoGlyph) {
    const Rect logo{40, 50, 22, 22};
    for (const char* glyph : {"corvane", "orb", "ring"}) {
        SCOPED_TRACE(glyph);
        send(std::string(R"({"t":"config","tokens":{"workingGlyph":")") + glyph + R"("}})");
        // Written after the config message, so that nothing the message lays out can replace these
        // hand-made controls.
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = SurfaceState::thinking;
        snapshot.layout.controls = {{"logo", logo}, {"thinkingText", {70, 52, 100, 18}}};
        SurfaceLabAccess::view(surface).companionDrawn.reset();
        bool logoGlyph = std::string(glyph) == "corvane";
        EXPECT_EQ(surface.logoRects(), logoGlyph ? std::vector<Rect>{logo} : std::vector<Rect>{});
    }
}

TEST_F(SurfaceDrivers, ThinkingThenAPendingReplyRestartsTheGlyphClockARelayoutDoesNot) {
    view("thinking");
    ASSERT_TRUE(surface.pulseRunning());
    rig.advance(0.5);
    double thinking = surface.view().orbTime;
    // The pulse adds fixed steps of 1/30 s, so after half a second the glyph clock is within one
    // step of it.
    EXPECT_NEAR(thinking, 0.5, 1.0 / 30 + 1e-9);
    EXPECT_EQ(surface.view().animMode, 5);

    view("thinking", R"({"workingLine":"Reading the calendar"})"); // laid out again, same kind of animation
    EXPECT_EQ(surface.view().orbTime, thinking);
    rig.advance(0.2);
    EXPECT_GT(surface.view().orbTime, thinking);

    view("reply", R"({"pending":true})");
    ASSERT_TRUE(surface.snapshot().layout.has("pendingOrb"));
    EXPECT_TRUE(surface.pendingGlyphUp());
    EXPECT_TRUE(surface.pulseRunning());
    EXPECT_EQ(surface.view().orbTime, 0);
    EXPECT_TRUE(surface.view().pendingAnimated);
    EXPECT_EQ(surface.view().animMode, 0);
    // A hair more than one step, so that one tick falls due in spite of rounding.
    rig.advance(1.0 / 30 + 1e-6);
    EXPECT_NEAR(surface.view().orbTime, 1.0 / 30, 1e-9); // one fixed step from the restart
}

TEST_F(SurfaceDrivers, ListeningRepaintsOnlyTheWaveRegion) {
    view("listening");
    settle();
    ASSERT_TRUE(surface.pulseRunning());
    auto wave = surface.snapshot().layout.control("wave");
    ASSERT_TRUE(wave);
    probe();
    rig.advance(0.25);
    auto rects = probed();
    // Without this check a pulse that repainted nothing would pass, since the loop below would
    // have nothing to compare.
    ASSERT_FALSE(rects.empty());
    // Negative insets grow the rectangle: 4 points at left and right, 6 above and below.
    for (const auto& rect : rects) EXPECT_EQ(rect, wave->insetBy(-4, -6));
}

TEST_F(SurfaceDrivers, EachPulseRepaintsTheStripsOfWhatMoves) {
    struct Case {
        const char* name;
        SurfaceState state;
        std::map<std::string, Rect> controls;
        bool caret;
        std::vector<Rect> rects;
    };
    const Rect field{30, 200, 300, 36};
    // Runs from 13 points left of the field's edge at 30 to 14 points right of it, and 2 points
    // past the field above and below: 198 to 238.
    const Rect caretStrip{17, 198, 27, 40};
    // A pulse repaints one rectangle, the union of the moving parts. Pending glyph and line: the
    // glyph grown by 3 is {17, 57, 24, 24}, the line grown by 2 is {46, 59, 204, 20}; together
    // they span 17 to 250 and 57 to 81, hence {17, 57, 233, 24}. With the caret, the glyph joins
    // the caret strip and the union reaches down to 238.
    const Case cases[] = {
        {"invite caret alone", SurfaceState::reply, {{"typeField", field}}, true, {caretStrip}},
        {"pending glyph and line",
         SurfaceState::reply,
         {{"pendingOrb", {20, 60, 18, 18}}, {"workingLine", {48, 61, 200, 16}}},
         false,
         {{17, 57, 233, 24}}},
        {"pending glyph with the caret",
         SurfaceState::reply,
         {{"pendingOrb", {20, 60, 18, 18}}, {"typeField", field}},
         true,
         {{17, 57, 27, 181}}},
        {"thinking logo and text",
         SurfaceState::thinking,
         {{"logo", {40, 50, 22, 22}}, {"thinkingText", {70, 52, 100, 18}}},
         false,
         {{16, 45, 156, 32}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& snapshot = SurfaceLabAccess::snapshot(surface);
        snapshot.state = c.state;
        snapshot.layout.controls = c.controls;
        SurfaceLabAccess::view(surface).inviteCaretVisible = c.caret;
        // The state was written without a message, so the timer has to be synced by hand. The
        // probe starts after that, and pulseTick() is called directly, so the list holds the
        // repaints of a single tick.
        surface.syncPulseTimer();
        ASSERT_TRUE(surface.pulseRunning());
        probe();
        surface.pulseTick();
        EXPECT_EQ(probed(), c.rects);
    }
    // The breath of thinking: 1.7 s a period, on the pulse's own fixed steps.
    auto& clocks = SurfaceLabAccess::clocks(surface);
    // One step short of 5.95 s, which is three and a half periods, so the tick lands on phase 0.5.
    // This relies on the last case above having left the surface thinking.
    clocks.pulsePhase = 1.7 * 3 + 0.85 - 1.0 / 30;
    surface.pulseTick();
    EXPECT_NEAR(surface.view().animPhase, 0.5, 1e-9);
}

TEST_F(SurfaceDrivers, AnOccludedWindowStopsTheLogoAtItsNextTick) {
    loadLogo();
    view("hint");
    settle();
    ASSERT_TRUE(surface.logoRunning());
    // Occluded without its notice, as between a change and the notice that tells of it.
    SurfaceLabAccess::window(surface).setDelegate(nullptr);
    SurfaceLabAccess::window(surface).setAlphaValue(0);
    // With the delegate gone the change goes unheard, so the driver still runs. It looks again
    // when its next tick is due, stops there and adds no time for that tick.
    EXPECT_TRUE(surface.logoRunning());
    double elapsed = Surface::logoElapsed;
    rig.advance(1.0 / 60 + 1e-6);
    EXPECT_FALSE(surface.logoRunning());
    EXPECT_EQ(Surface::logoElapsed, elapsed);
    // The stamp of the last tick goes with the stop, so a later start has no old moment to count
    // from.
    EXPECT_FALSE(surface.clocks().lastLogoTick);
}

TEST_F(SurfaceDrivers, TheLogoRepaintsItsRectanglesGrownByAPoint) {
    loadLogo();
    view("hint");
    settle();
    auto rects = surface.logoRects();
    ASSERT_EQ(rects.size(), 1u);
    probe();
    rig.advance(0.1);
    ASSERT_FALSE(probed().empty());
    for (const auto& rect : probed()) EXPECT_EQ(rect, rects[0].insetBy(-1, -1));
}

TEST_F(SurfaceDrivers, TheLogoRunsOnlyInTheNormalRun) {
    loadLogo();
    view("hint");
    settle();
    ASSERT_TRUE(surface.logoShouldAnimate());
    runMode = RunMode::snapshot;
    EXPECT_FALSE(surface.logoShouldAnimate());
    // Put back before the alpha check, so that transparency alone explains the second refusal, and
    // because runMode is global and would carry over into later tests.
    runMode = RunMode::normal;
    // Not quite zero: a surface this faint already counts as not showing.
    SurfaceLabAccess::view(surface).surfaceAlpha = 0.001;
    EXPECT_FALSE(surface.logoShouldAnimate());
}

TEST_F(SurfaceDrivers, TheHistorysPendingRowAnimatesTheLogoWhileItShows) {
    loadLogo();
    view("reply");
    settle();
    EXPECT_FALSE(surface.logoShouldAnimate());
    auto row = std::make_shared<PendingRowView>(Rect{10, 40, 200, 24});
    SurfaceLabAccess::content(surface).addSubview(row);
    // The reader holds a bare pointer, so `row` must stay alive for as long as the reader is asked
    // about it.
    SurfaceLabAccess::reader(surface).pendingRowView = row.get();
    EXPECT_TRUE(surface.threadLogoVisible());
    EXPECT_TRUE(surface.logoShouldAnimate());
    // Clears the row's dirty mark, so that the mark found after repaintLogos() is that call's
    // doing.
    row->displayIfNeeded();
    surface.repaintLogos();
    EXPECT_TRUE(row->needsDisplay());

    row->setHidden(true);
    EXPECT_FALSE(surface.threadLogoVisible());
    row->setHidden(false);
    send(R"({"t":"config","tokens":{"workingGlyph":"orb"}})");
    EXPECT_FALSE(surface.threadLogoVisible()); // only the logo glyph is a logo
    row->removeFromSuperview();
}

TEST_F(SurfaceDrivers, TheCompanionFaceAnimatesOnlyWithAMotionAsset) {
    send(R"({"t":"config","tokens":{"design":"companion"}})");
    view("hint");
    settle();
    auto& notch = SurfaceLabAccess::view(surface);
    ASSERT_TRUE(notch.companionDrawn);
    auto& face = *notch.faceView;
    face.setFrame({notch.currentBar.minX(), 0, 40, 40});
    const auto& bar = notch.currentBar;
    struct Case {
        const char* name;
        bool motion;
        bool faceShown;
        std::optional<Rect> firstRunFace;
        bool animates;
    };
    // The expected results alternate, so each pass after the first makes the driver start or stop.
    // A hidden face does not stop it while the first-run face lies in the bar; a first-run face 40
    // points below the bar does not count.
    const Case cases[] = {
        {"no motion asset", false, true, std::nullopt, false},
        {"face shown", true, true, std::nullopt, true},
        {"face hidden", true, false, std::nullopt, false},
        {"face hidden, first-run face in the bar", true, false, Rect{bar.minX() + 4, 2, 16, 16}, true},
        {"face hidden, first-run face below the bar", true, false, Rect{bar.minX() + 4, bar.maxY() + 40, 16, 16}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notch.faceAsset->motion = c.motion ? std::make_shared<StillLogo>() : nullptr;
        face.setHidden(!c.faceShown);
        notch.controls.erase("cmp.first.face");
        if (c.firstRunFace) notch.controls["cmp.first.face"] = *c.firstRunFace;
        EXPECT_EQ(surface.logoShouldAnimate(), c.animates);
        // Drawing clears the face's dirty mark; the sync then sets it again just when the logo
        // runs. The face's time matches the logo's in both outcomes.
        face.displayIfNeeded();
        surface.syncLogoDriver();
        EXPECT_EQ(surface.logoRunning(), c.animates);
        EXPECT_EQ(face.needsDisplay(), c.animates);
        EXPECT_EQ(face.motionTime, surface.view().logoTime);
    }
    notch.faceAsset->motion = nullptr;
}

// At rest nothing ticks but what shows a moving mark.
TEST_F(SurfaceDrivers, AtRestOnlyTheClocksOfMovingMarksRun) {
    // No logo is loaded yet, so a hint shows nothing that moves and even the logo clock stays off.
    view("hint");
    settle();
    EXPECT_FALSE(surface.springRunning());
    EXPECT_FALSE(surface.pulseRunning());
    EXPECT_FALSE(surface.logoRunning());
    EXPECT_FALSE(surface.companionClockRunning());

    view("thinking");
    settle();
    EXPECT_FALSE(surface.springRunning());
    EXPECT_TRUE(surface.pulseRunning());
    EXPECT_FALSE(surface.logoRunning()); // no logo asset loaded
    loadLogo();
    surface.syncLogoDriver();
    EXPECT_TRUE(surface.logoRunning());
    EXPECT_FALSE(surface.companionClockRunning());

    send(R"({"t":"hide"})");
    settle();
    EXPECT_FALSE(surface.springRunning());
    EXPECT_FALSE(surface.pulseRunning());
    EXPECT_FALSE(surface.logoRunning());
    EXPECT_FALSE(surface.companionClockRunning());
}

} // namespace
} // namespace notch
