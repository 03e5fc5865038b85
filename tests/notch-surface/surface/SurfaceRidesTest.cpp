// Rides, pinned rests, arrivals, departures and queued ink on a surface whose
// state the test stands up directly, on a manual clock.
#include "notch-surface/wire/SpringStep.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/PixelSnap.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Rect;
using Controls = Surface::Controls;
using Channel = Surface::RideChannel;

class RidesFixture : public ::testing::Test {
protected:
    // Two device pixels per point, so drawn offsets snap to half points. The variable lives
    // outside the fixture, so it is set again before each test; expected values such as 10.5
    // depend on it.
    RidesFixture() { surfaceBackingScale = 2; }

    Surface::Rides& rides() { return SurfaceLabAccess::rides(surface); }
    Surface::Reader& reader() { return SurfaceLabAccess::reader(surface); }
    // A mutable reference into the surface's own snapshot: tests install controls and rows here
    // without sending a view message.
    Layout& layout() { return SurfaceLabAccess::snapshot(surface).layout; }
    FlippedView& content() { return SurfaceLabAccess::content(surface); }

    // Puts a plain view on the content view, where the surface can move it. The caller still has
    // to list it in the reader's pinnedBelowReply, or set up a pinnedRest entry, before rides act
    // on it.
    std::shared_ptr<platform::View> pinned(const Rect& frame) {
        auto view = std::make_shared<platform::View>(frame);
        content().addSubview(view);
        return view;
    }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
};

// A channel holds an offset x, a speed v and a reach. At scale 2, 10.3 is 20.6 pixels, which
// rounds to 21 and gives 10.5; 0.2 is 0.4 pixels and gives 0; -0.25 is half a pixel and gives
// -0.5. The reach caps positive offsets only: 30 with reach 12 draws at 12, while -30 passes
// unchanged. A key without a channel has offset 0.
TEST_F(RidesFixture, TheDrawnOffsetIsPixelSnappedAndNeverNotFinite) {
    struct Case {
        const char* key;
        Channel channel;
        double offset;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"typeField", {10.3, 0, 0}, 10.5},  {"typeField", {0.2, 0, 0}, 0},
        {"typeField", {-0.25, 0, 0}, -0.5}, // halves away from zero
        {"typeField", {inf, 0, 0}, 0},      {"typeField", {std::nan(""), 0, 0}, 0},
        {"replyBody", {30, 0, 12}, 12}, // capped at its reach
        {"replyBody", {-30, 0, 12}, -30},
    };
    for (const auto& c : cases) {
        rides().rides = {{c.key, c.channel}};
        EXPECT_EQ(surface.rideOffset(c.key), c.offset) << c.key << " " << c.channel.x;
    }
    EXPECT_EQ(surface.rideOffset("missing"), 0);
}

// A slot is read only when everything after the prefix is digits and the number fits: a bare
// prefix, a sign, a trailing letter or twenty digits give no slot. pendingOrb and workingLine
// belong to the question without having a slot, so the two probes have to be checked apart.
TEST(RideProbes, QueuedSlotsAndQuestionKeys) {
    struct Case {
        const char* key;
        std::optional<int> slot;
        bool question;
    };
    const Case cases[] = {
        {"queued0", 0, true},
        {"queued12", 12, true},
        {"queued", std::nullopt, false},
        {"queuedX", std::nullopt, false},
        {"queued1a", std::nullopt, false},
        {"queued-1", std::nullopt, false},
        {"queued99999999999999999999", std::nullopt, false},
        {"pendingOrb", std::nullopt, true},
        {"workingLine", std::nullopt, true},
        {"typeField", std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Surface::queuedSlot(c.key), c.slot) << c.key;
        EXPECT_EQ(Surface::ridesInTheQuestion(c.key), c.question) << c.key;
    }
}

// Rects are x, y, width, height. The vertical distance runs from the middle of the probe to the
// nearer edge of a control: a probe at 250 to 260 has its middle at 255, which is 55 below big's
// bottom at 200 and 45 above low's top at 300, so low wins. No controls at all gives an empty key.
TEST(RideKey, SmallestContainingThenNearestThenNone) {
    const Controls controls{{"big", {0, 0, 300, 200}}, {"small", {10, 10, 50, 20}}, {"low", {0, 300, 300, 20}}};
    EXPECT_EQ(Surface::rideKey({20, 12, 10, 10}, controls), "small"); // inside both: the smaller
    EXPECT_EQ(Surface::rideKey({0, 200.5, 300, 1}, controls), "big"); // within the 1 pt margin of big only
    EXPECT_EQ(Surface::rideKey({0, 250, 300, 10}, controls), "low");  // between: the nearer vertically
    EXPECT_EQ(Surface::rideKey({0, 240, 300, 10}, controls), "big");  // 45 from big, 55 from low
    EXPECT_EQ(Surface::rideKey({0, 250, 10, 0}, {{"b", {0, 200, 1, 40}}, {"a", {0, 260, 1, 10}}}), "a"); // tie: sorts first
    EXPECT_EQ(Surface::rideKey({0, 0, 10, 10}, {}), "");
}

TEST_F(RidesFixture, ARetargetContinuesFromTheDrawnPlaceKeepingItsSpeed) {
    const Controls old{{"replyBody", {0, 0, 300, 100}}, {"typeField", {0, 110, 300, 30}}};
    const Controls now{{"replyBody", {0, 0, 300, 140}}, {"typeField", {0, 150, 300, 30}}};
    rides().rides = {{"typeField", {-5, 20, 0}}};
    surface.kickRides(old, now, false, false);
    ASSERT_TRUE(rides().rides.count("typeField"));
    // The field was drawn at 110 - 5 = 105 and now rests at 150, so the offset that keeps it in
    // place is 105 - 150 = -45.
    EXPECT_EQ(rides().rides["typeField"].x, -45);
    EXPECT_EQ(rides().rides["typeField"].v, 20);
}

// Both layouts are the same, so the plan has no move to add. It must neither create a zero channel
// for the resting field nor restart the one that send is still riding on.
TEST_F(RidesFixture, AnUnmovedControlGetsNoChannelButAMovingOneKeepsIts) {
    const Controls frames{{"replyBody", {0, 0, 300, 100}}, {"typeField", {0, 110, 300, 30}}, {"send", {0, 150, 30, 30}}};
    rides().rides = {{"send", {3, -7, 0}}};
    surface.kickRides(frames, frames, false, false);
    EXPECT_FALSE(rides().rides.count("typeField"));
    ASSERT_TRUE(rides().rides.count("send"));
    EXPECT_EQ(rides().rides["send"].x, 3);
    EXPECT_EQ(rides().rides["send"].v, -7);
}

// The reply's channel offsets its height, not its top. Growing from 100 to 140 starts at 100 - 140
// = -40, so the body is drawn 100 high at first. Shrinking from 140 to 100 would start at +40,
// which is drawn only when the compose row causes the resize; otherwise the drawn offset is 0 from
// the first frame.
TEST_F(RidesFixture, TheReplyBodyGrowsOnTheSpringShrinksAtOnceAndGivesWayToTheComposeRow) {
    struct Case {
        const char* name;
        double oldH;
        double newH;
        bool composeResize;
        double drawnOffset;
    };
    const Case cases[] = {
        {"grows", 100, 140, false, -40},        // drawn at its old height
        {"shrinks", 140, 100, false, 0},        // drawn at its new height at once
        {"compose resize", 140, 100, true, 40}, // drawn at its old height, shrinking on the spring
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by the cases, and a channel left over from one would be carried
        // into the next plan.
        rides().rides.clear();
        const Controls old{{"replyBody", {0, 0, 300, c.oldH}}, {"typeField", {0, c.oldH + 10, 300, 30}}};
        const Controls now{{"replyBody", {0, 0, 300, c.newH}}, {"typeField", {0, c.newH + 10, 300, 30}}};
        surface.kickRides(old, now, c.composeResize, false);
        EXPECT_EQ(surface.rideOffset("replyBody"), c.drawnOffset);
    }
}

// The frames do not change, so what is left shows the pruning alone. "gone" has no control, and
// "replyBody.top" has neither offset nor speed; "doc.r1" has no control either but is kept,
// because document rows are planned elsewhere, by kickDocRides.
TEST_F(RidesFixture, OnlyDocumentChannelsSurviveAPlan) {
    const Controls frames{{"replyBody", {0, 0, 300, 100}}, {"typeField", {0, 110, 300, 30}}};
    rides().rides = {{"gone", {4, 1, 0}}, {"doc.r1", {6, 2, 0}}, {"replyBody.top", {0, 0, 0}}};
    surface.kickRides(frames, frames, false, false);
    EXPECT_EQ(rides().rides.size(), 1u);
    EXPECT_EQ(rides().rides["doc.r1"].x, 6);
}

// A threadScroll control puts the plan in stack mode. The close button above the stack shifts by 5
// pt sideways, and that is enough to drop everything: the field moved by 10 pt and had a running
// channel, yet it ends with no ride and sits at its new place at once.
TEST_F(RidesFixture, StackModeWithSomethingAboveTheStackMovedClearsEveryRide) {
    const Controls old{{"threadScroll", {0, 40, 300, 200}}, {"close", {0, 0, 20, 20}}, {"typeField", {0, 250, 300, 30}}};
    Controls now = old;
    now["close"] = {5, 0, 20, 20};
    now["typeField"] = {0, 260, 300, 30};
    rides().rides = {{"typeField", {4, 1, 0}}};
    surface.kickRides(old, now, false, false);
    EXPECT_TRUE(rides().rides.empty());
}

// An arrival of -1 means waiting and not yet fading. Keys that exist only in the new layout get it
// wherever they stand, as the title above the reply shows; controls present in both layouts get
// none, and an arrival whose control is gone is removed even halfway through its fade.
TEST_F(RidesFixture, NewControlsWaitToArriveAndStaleArrivalsAreDropped) {
    const Controls old{{"replyBody", {0, 0, 300, 100}}, {"typeField", {0, 110, 300, 30}}};
    const Controls now{{"replyBody", {0, 0, 300, 100}},
                       {"typeField", {0, 110, 300, 30}},
                       {"chip", {0, 150, 40, 20}},
                       {"title", {0, -30, 100, 20}}};
    rides().arrivals = {{"gone", 0.5}};
    surface.kickRides(old, now, false, false);
    EXPECT_EQ(rides().arrivals, (std::map<std::string, double>{{"chip", -1}, {"title", -1}}));
}

// Unlike kickRides, these two planners also drop the document channels, since neither layout they
// plan for carries thread rows. The island planner clears waiting arrivals as well, so the logo is
// not left hidden.
TEST_F(RidesFixture, IslandAndCarriedPlannersDropWhatTheyDoNotCarry) {
    rides().rides = {{"doc.r", {3, 0, 0}}, {"logo", {2, 1, 0}}};
    rides().arrivals = {{"logo", -1}};
    surface.kickIslandRides({{"logo", {0, 0, 26, 26}}, {"thinkingText", {30, 0, 60, 19}}},
                            {{"logo", {-10, 0, 26, 26}}, {"thinkingText", {20, 0, 90, 19}}});
    EXPECT_TRUE(rides().arrivals.empty());
    EXPECT_FALSE(rides().rides.count("doc.r"));
    EXPECT_EQ(rides().rides["logo"].x, 2); // only the height and top matter, not x

    rides().rides = {{"doc.r", {3, 0, 0}}};
    surface.kickCarriedRow({{"message", {0, 0, 300, 40}}, {"typeField", {0, 50, 300, 30}}},
                           {{"replyBody", {0, 0, 300, 60}}, {"typeField", {0, 70, 300, 30}}});
    EXPECT_FALSE(rides().rides.count("doc.r"));
    // The field's rest went from 50 to 70, so it starts 20 pt above its new place, although the
    // control over it changed from message to replyBody.
    EXPECT_EQ(rides().rides["typeField"].x, -20);
}

// docKick holds where each row was last drawn on the glass and how fast it moved. Row a rests at
// 10 + 40 = 50 and was drawn at 50.3, too small a step to ride, so its offset is 0 but its speed
// of 12 lives on. Row b rests at 60 + 40 = 100 and was drawn at 80, so it starts at -20.
TEST_F(RidesFixture, ADocumentRowThatBarelyMovedKeepsItsSpeed) {
    auto thread = std::make_shared<platform::ScrollView>(Rect{0, 40, 300, 200});
    thread->setDocumentView(std::make_shared<platform::View>(Rect{0, 0, 300, 400}));
    content().addSubview(thread);
    reader().threadScroll = thread;
    layout().threadRows = ThreadRows{{"a", {0, 10, 300, 30}, "user", "hi", {}}, {"b", {0, 60, 300, 30}, "vesk", "yo", {}}};
    auto rowA = std::make_shared<platform::View>(Rect{0, 10, 300, 30});
    auto rowB = std::make_shared<platform::View>(Rect{0, 60, 300, 30});
    thread->documentView()->addSubview(rowA);
    thread->documentView()->addSubview(rowB);
    // Row views are found by row index while channels are keyed by row id, so the indices here
    // have to match the order of threadRows.
    reader().threadRowViews = {{0, {rowA}}, {1, {rowB}}};
    // Glass tops are document tops + 40.
    rides().docKick = std::map<std::string, Surface::DocKick>{{"a", {50.3, 12}}, {"b", {80, 0}}};
    surface.kickDocRides();
    ASSERT_TRUE(rides().rides.count("doc.a"));
    EXPECT_EQ(rides().rides["doc.a"].x, 0);
    EXPECT_EQ(rides().rides["doc.a"].v, 12);
    EXPECT_EQ(rides().rides["doc.b"].x, -20);
    // The kick is used up by the plan, so a second call cannot start the same ride again.
    EXPECT_FALSE(rides().docKick.has_value());
    ASSERT_EQ(rides().docRest.size(), 2u);
    surface.applyRide();
    // The row view lives in document coordinates, 60 - 20 = 40, while docRowsOnGlass adds the
    // scroll view's top of 40 and reports 80.
    EXPECT_EQ(rowB->frame().minY(), 40);
    EXPECT_EQ(surface.docRowsOnGlass().at("b").y, 80);
}

// Slot keys name places, not lines, so when the queue shifts, the values have to move with the
// line ids. With c alone left of a, b, c, the value of queued2 becomes that of queued0 and the
// other two go. A new line in front moves a to queued1 and has no entry of its own. An empty or
// repeated id makes the match unclear, so the map comes back unchanged. Keys that are not slots
// pass through.
TEST(Requeue, EntriesFollowTheirLinesAndUnclearIdsLeaveThemAlone) {
    const std::map<std::string, double> dict{{"queued0", 0.1}, {"queued1", 0.2}, {"queued2", 0.3}, {"typeField", 9}};
    struct Case {
        const char* name;
        std::vector<std::string> from;
        std::vector<std::string> to;
        std::map<std::string, double> expected;
    };
    const Case cases[] = {
        {"slot 2 to slot 0", {"a", "b", "c"}, {"c"}, {{"queued0", 0.3}, {"typeField", 9}}},
        {"unchanged", {"a", "b", "c"}, {"a", "b", "c"}, dict},
        {"empty id", {"a", "", "c"}, {"c"}, dict},
        {"repeated id", {"a", "b", "c"}, {"c", "c"}, dict},
        {"new line", {"a"}, {"x", "a"}, {{"queued1", 0.1}, {"typeField", 9}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Surface::requeue(dict, c.from, c.to), c.expected) << c.name;
}

// A fade is from, to and progress p. Ink is 0.45 for a waiting line and 1 for one in the turn. The
// plan compares the flags seen last time with the current lines, and its last argument says
// whether fades may start at all.
TEST(QueuedInk, FadesStartFromTheShownInk) {
    auto line = [](const char* id, bool inTurn) { return QueuedLine{id, "text", inTurn}; };
    // A flag that flips starts a fade from its old level.
    auto first = Surface::queuedInkPlan({{"a", false}}, {}, {line("a", true)}, true);
    EXPECT_EQ(first.fades.at("a"), (QueuedInkFade{0.45, 1, 0}));
    // Flipping back mid-fade restarts from the ink shown at that moment.
    auto midway = Surface::queuedInkPlan(first.seen, {{"a", {0.45, 1, 0.5}}}, {line("a", false)}, true);
    // Halfway from 0.45 to 1 the ink is 0.45 + 0.55 * 0.5 = 0.725. Starting the way back from 1
    // instead would make the line flash.
    EXPECT_NEAR(midway.fades.at("a").from, 0.725, 1e-12);
    EXPECT_EQ(midway.fades.at("a").to, 0.45);
    EXPECT_EQ(midway.fades.at("a").p, 0);
    // An unchanged flag leaves a running fade alone; new lines and reduced motion start none.
    auto same = Surface::queuedInkPlan({{"a", true}}, {{"a", {0.45, 1, 0.5}}}, {line("a", true), line("b", true)}, true);
    EXPECT_EQ(same.fades, (std::map<std::string, QueuedInkFade>{{"a", {0.45, 1, 0.5}}}));
    EXPECT_TRUE(Surface::queuedInkPlan({{"a", false}}, {}, {line("a", true)}, false).fades.empty());
    // Lines that left lose their entries; lines without an id are skipped.
    auto gone = Surface::queuedInkPlan({{"x", true}}, {{"x", {1, 0.45, 0}}}, {line("", true)}, true);
    EXPECT_TRUE(gone.seen.empty());
    EXPECT_TRUE(gone.fades.empty());
}

// The first note only records the flag; the second sees it flip and starts the fade. The ink is
// published as 0.45 before any step, so the line does not jump to full ink for a frame. The spring
// has to run even if the shape does not move, because its frames step the fade.
TEST_F(RidesFixture, QueuedInkFadesOverTheFadeTimeOnTheSpringsFrames) {
    surface.noteQueuedInk({QueuedLine{"a", "one", false}});
    surface.noteQueuedInk({QueuedLine{"a", "one", true}});
    EXPECT_EQ(surface.view().queuedInk.at("a"), 0.45);
    EXPECT_TRUE(surface.springRunning());
    EXPECT_TRUE(surface.stepQueuedInk(0.06));
    EXPECT_NEAR(surface.view().queuedInk.at("a"), 0.725, 1e-12);
    // The whole fade takes 0.12, so this step reaches full ink but still reports work, which lets
    // that last level be drawn. Only the next step returns false.
    EXPECT_TRUE(surface.stepQueuedInk(0.06));
    EXPECT_NEAR(surface.view().queuedInk.at("a"), 1, 1e-12);
    EXPECT_FALSE(surface.stepQueuedInk(0.06));
    surface.landQueuedInk();
    EXPECT_TRUE(surface.view().queuedInk.empty());
}

// The raw value can be -1 while waiting or run past 1 on a long step, so it is clamped before use.
// A control without an arrival is fully shown.
TEST_F(RidesFixture, ArrivalAlphaIsClamped) {
    rides().arrivals = {{"waiting", -1}, {"over", 1.3}, {"half", 0.5}};
    EXPECT_EQ(surface.arrivalAlpha("waiting"), 0);
    EXPECT_EQ(surface.arrivalAlpha("over"), 1);
    EXPECT_EQ(surface.arrivalAlpha("half"), 0.5);
    EXPECT_EQ(surface.arrivalAlpha("none"), 1);
}

TEST_F(RidesFixture, AnArrivalWaitsUnderARidingRowThenFadesIn) {
    layout().controls = {{"replyBody", {0, 0, 300, 100}}, {"chip", {0, 110, 40, 20}}, {"typeField", {0, 140, 300, 30}}};
    auto& spring = SurfaceLabAccess::spring(surface);
    spring.cur = {0, 300, 180, 6, 10};
    // The shape already stands at its target, so the riding row is the only thing that can hold
    // the chip back.
    spring.target = spring.cur;
    // The compose row below is still drawn 40 pt higher, over the chip's place.
    rides().rides = {{"typeField", {-40, 0, 0}}};
    rides().arrivals = {{"chip", -1}};
    EXPECT_FALSE(surface.arrivalUncovered("chip"));
    EXPECT_TRUE(surface.stepRides(0.01));
    EXPECT_LT(rides().arrivals["chip"], 0);
    rides().rides.clear();
    EXPECT_TRUE(surface.arrivalUncovered("chip"));
    surface.stepRides(0.06);
    // The step that finds the chip uncovered also starts its fade from 0: half of the 0.12 fade
    // time gives 0.5, with the -1 not counted in.
    EXPECT_EQ(rides().arrivals["chip"], 0.5);
    EXPECT_TRUE(surface.stepRides(0.06));
    EXPECT_EQ(rides().arrivals["chip"], 1);
    EXPECT_FALSE(surface.stepRides(0.06));
}

// Two bubbles that overlap even at rest would never pass the uncovered test, so there is a second
// way in: no ride is left and the drawn height has reached its target. Without it the lower bubble
// would stay invisible for good.
TEST_F(RidesFixture, ABubbleUnderARidingBubbleWaitsYetLandsOnceTheShapeSettles) {
    layout().controls = {{"queued0", {0, 0, 100, 20}}, {"queued1", {0, 15, 100, 20}}};
    auto& spring = SurfaceLabAccess::spring(surface);
    spring.cur = {0, 300, 80, 6, 10};
    spring.target = {0, 300, 100, 6, 10};
    rides().rides = {{"queued0", {30, 0, 0}}};
    rides().arrivals = {{"queued1", -1}};
    EXPECT_FALSE(surface.arrivalUncovered("queued1"));
    surface.stepRides(0.001);
    EXPECT_LT(rides().arrivals["queued1"], 0);
    // Never uncovered (the bubbles overlap at rest), but nothing moves and the height arrived.
    rides().rides.clear();
    EXPECT_FALSE(surface.arrivalUncovered("queued1"));
    surface.stepRides(0.06);
    // The rides are gone but the shape is still 80 high on its way to 100, so the bubble keeps
    // waiting.
    EXPECT_LT(rides().arrivals["queued1"], 0);
    spring.cur = spring.target;
    surface.stepRides(0.06);
    EXPECT_EQ(rides().arrivals["queued1"], 0.5);
}

TEST_F(RidesFixture, DeparturesFadeWhereTheyWereDrawn) {
    auto& view = SurfaceLabAccess::view(surface);
    view.controls = {{"queued0", {0, 10, 100, 20}}, {"queued1", {0, 40, 100, 20}}, {"transcript", {0, 70, 200, 20}}};
    view.queuedLines = {QueuedLine{"a", "taken", true}, QueuedLine{"b", "waiting", false}};
    view.queuedInk = {{"a", 0.8}};
    view.arrivalAlpha = {{"queued0", 0.5}, {"transcript", 1}};
    rides().builtTranscript = "old words";
    rides().arrivals = {{"transcript", 0.0005}};
    surface.noteFoldDepartures(view.controls, {"a", "b"}, {}, platform::Json::parse(R"({"transcript":"new words"})"));
    // The waiting line vanishes at once; the transcript's ink is too faint to keep.
    ASSERT_EQ(rides().departures.size(), 1u);
    EXPECT_EQ(rides().departures[0].rect, (Rect{0, 10, 100, 20}));
    EXPECT_EQ(rides().departures[0].text, "taken");
    EXPECT_NEAR(rides().departures[0].ink, 0.4, 1e-12);
    surface.stepRides(0.06);
    surface.applyRide();
    ASSERT_EQ(view.departures.size(), 1u);
    // Half of the 0.12 fade time has passed, so half of the starting ink of 0.4 is left. The
    // second half removes the entry.
    EXPECT_NEAR(view.departures[0].alpha, 0.2, 1e-12);
    surface.stepRides(0.06);
    EXPECT_TRUE(rides().departures.empty());
}

TEST_F(RidesFixture, PinnedViewsRideAndComeBackToRestAndAlpha) {
    layout().controls = {{"replyBody", {0, 0, 300, 100}}, {"typeField", {0, 110, 300, 30}}};
    auto field = pinned({0, 110, 300, 30});
    field->setAlphaValue(0.9);
    reader().pinnedBelowReply = {field};
    // The rest is taken while the view stands at its own place and alpha. Captured after
    // applyRide, it would store the ridden place, and clearRides would bring the view back to the
    // wrong spot.
    surface.capturePinnedRest();
    ASSERT_EQ(rides().pinnedRest.size(), 1u);
    EXPECT_EQ(rides().pinnedRest[0].key, "typeField");
    rides().rides = {{"typeField", {20.2, 0, 0}}};
    rides().arrivals = {{"typeField", 0.5}};
    surface.applyRide();
    // At scale 2 the offset of 20.2 snaps to 20, giving 110 + 20 = 130. The arrival multiplies the
    // view's own alpha, 0.9 * 0.5 = 0.45, rather than replacing it.
    EXPECT_EQ(field->frame().minY(), 130);
    EXPECT_NEAR(field->alphaValue(), 0.45, 1e-12);
    surface.clearRides();
    EXPECT_EQ(field->frame().minY(), 110);
    EXPECT_NEAR(field->alphaValue(), 0.9, 1e-12);
    EXPECT_FALSE(rides().rideApplied);
    surface.clearRides(); // nothing left: a no-op
}

// The order matters: keep the shown controls, set the ride down, change layout and frames, then
// pick the ride up. In between, the views stand at their rests, so a shift made there is not mixed
// with a ride offset.
TEST_F(RidesFixture, AStreamedReplyRidesThePinnedRowDown) {
    auto reply = std::make_shared<platform::ScrollView>(Rect{0, 0, 300, 100});
    reply->setDocumentView(std::make_shared<platform::View>(Rect{0, 0, 300, 100}));
    content().addSubview(reply);
    reader().replyScroll = reply;
    layout().controls = {{"replyBody", {0, 0, 300, 100}}, {"typeField", {0, 110, 300, 30}}};
    auto field = pinned({0, 110, 300, 30});
    reader().pinnedBelowReply = {field};
    reader().pinnedAnchorMaxY = 100;
    surface.capturePinnedRest();

    auto shown = layout().controls;
    auto down = surface.setRideDown();
    layout().controls = {{"replyBody", {0, 0, 300, 130}}, {"typeField", {0, 140, 300, 30}}};
    reply->setFrame({0, 0, 300, 130});
    surface.shiftPinnedBelowReply(130);
    // The first call moved the views by 130 - 100 = 30 and the anchor along with them; without the
    // new anchor this call would add another 30.
    surface.shiftPinnedBelowReply(130); // the same bottom moves nothing more
    EXPECT_EQ(field->frame().minY(), 140);
    surface.pickRideUp(down, shown);
    // Placed at its new rest, drawn from its old place.
    EXPECT_EQ(rides().rides["typeField"].x, -30);
    EXPECT_EQ(field->frame().minY(), 110);
    // The reply rides on its height: 130 at rest less the 30 still to come, so its bottom edge
    // keeps its gap to the field.
    EXPECT_EQ(reply->frame().height, 100);
    // A second delta mid-ride continues from the drawn place.
    surface.stepRides(0.02);
    const double drawn = field->frame().minY();
    surface.applyRide();
    const double before = rides().rides["typeField"].x;
    down = surface.setRideDown();
    shown = layout().controls;
    layout().controls = {{"replyBody", {0, 0, 300, 150}}, {"typeField", {0, 160, 300, 30}}};
    reply->setFrame({0, 0, 300, 150});
    surface.shiftPinnedBelowReply(150);
    surface.pickRideUp(down, shown);
    // The rest moved 20 pt further down, from 140 to 160, so the offset grows by the same 20
    // upwards and the field is drawn where it was.
    EXPECT_EQ(rides().rides["typeField"].x, before - 20);
    EXPECT_NEAR(field->frame().minY(), snapPx(160 + before - 20), 1e-9);
    EXPECT_NE(drawn, 0);
}

// A control whose rest keeps its distance to the bar's bottom stays at that
// distance from the drawn bar bottom on every frame, within a device pixel.
TEST_F(RidesFixture, AControlKeepsItsDistanceToTheDrawnBarBottom) {
    // The fixed seed makes a failing run repeat with the same heights and frame lengths.
    std::mt19937 random(7);
    // From 60 up, the reply below is at least 60 - 40 - 10 = 10 pt high, so no control gets a
    // negative size.
    std::uniform_real_distribution<double> height(60, 400);
    std::uniform_real_distribution<double> frame(1.0 / 240, 1.0 / 30);
    auto& spring = SurfaceLabAccess::spring(surface);
    for (int run = 0; run < 200; ++run) {
        const double from = std::round(height(random));
        const double to = std::round(height(random));
        const double gap = 40;
        const Controls old{{"replyBody", {0, 0, 300, from - gap - 10}}, {"typeField", {0, from - gap, 300, 30}}};
        const Controls now{{"replyBody", {0, 0, 300, to - gap - 10}}, {"typeField", {0, to - gap, 300, 30}}};
        rides().rides.clear();
        layout().controls = now;
        spring.cur = {0, 300, from, 6, 10};
        spring.target = {0, 300, to, 6, 10};
        spring.vel = {0, 0, 0, 0, 0};
        surface.kickRides(old, now, false, false);
        for (int f = 0; f < 400; ++f) {
            const double drawnField = now.at("typeField").minY() + surface.rideOffset("typeField");
            // Growing from 100 to 200, the field rests at 160 and starts at offset -100, so it is
            // drawn at 60, which is 40 above the drawn bottom of 100. This holds later only if
            // ride and bar follow the same curve over the same frame time. The allowed 0.5 is one
            // device pixel at scale 2, for the snapped offset.
            ASSERT_LE(std::fabs((spring.cur[2] - drawnField) - gap), 0.5 + 1e-9) << "run " << run << " frame " << f;
            surface.stepSpring(frame(random));
        }
        // The ride has to end by itself within the 400 frames, and the bar has to land on its
        // target exactly, not just near it.
        EXPECT_TRUE(rides().rides.empty());
        EXPECT_EQ(spring.cur[2], to);
    }
}

} // namespace
} // namespace notch

namespace notch {
namespace {

// A bubble is lifted only if its slot has a line, that line is in the turn and its drawn offset is
// not 0. Slot 1 rides but is still waiting, and slot 7 has no line behind it, so only slot 0
// qualifies.
TEST_F(RidesFixture, RidingBubblesInTheTurnAreLiftedByOneReusedView) {
    auto& view = SurfaceLabAccess::view(surface);
    view.queuedLines = {QueuedLine{"a", "taken", true}, QueuedLine{"b", "waiting", false}};
    rides().rides = {{"queued0", {12, 0, 0}}, {"queued1", {12, 0, 0}}, {"queued7", {12, 0, 0}}};
    surface.syncLift();
    EXPECT_EQ(view.liftedSlots, (std::set<int>{0}));
    auto* lift = rides().liftView.get();
    ASSERT_NE(lift, nullptr);
    // The last subview is drawn on top, which is what puts the riding bubble over its neighbours.
    EXPECT_EQ(content().subviews().back().get(), lift);
    EXPECT_EQ(lift->frame(), content().bounds());
    // A view added later goes under the lift again.
    pinned({0, 0, 10, 10});
    surface.syncLift();
    EXPECT_EQ(content().subviews().back().get(), lift);
    // Landed: the lift leaves the content view but is kept for the next ride.
    rides().rides = {{"queued0", {0.2, 0, 0}}};
    surface.syncLift();
    EXPECT_TRUE(view.liftedSlots.empty());
    EXPECT_EQ(lift->superview(), nullptr);
    rides().rides = {{"queued0", {5, 0, 0}}};
    surface.syncLift();
    EXPECT_EQ(rides().liftView.get(), lift);
    EXPECT_EQ(lift->superview(), &content());
}

TEST_F(RidesFixture, AReaderShrunkByARideKeepsItsPlace) {
    auto reply = std::make_shared<platform::ScrollView>(Rect{0, 0, 300, 200});
    auto text = std::make_shared<platform::TextView>(Rect{0, 0, 300, 200});
    // Long enough to overflow the 200 pt frame, so that the bottom is a scrolled position and not
    // simply the top.
    text->setString(std::string(4000, 'x'));
    reply->setDocumentView(text);
    content().addSubview(reply);
    reader().replyScroll = reply;
    reader().replyTV = text;
    layout().controls = {{"replyBody", {0, 0, 300, 200}}};
    layout().replyNeedsScroll = true;
    surface.capturePinnedRest();
    surface.placeReplyReader(Surface::ReaderPlace::following());
    auto before = surface.replyReaderPlace();
    ASSERT_TRUE(before && before->atBottom);
    // Drawn 60 pt shorter than its rest, its place is judged at the rest height:
    // it keeps its offset and still counts as following.
    const double offset = reply->contentView().bounds().minY();
    // The channel shortens the reply from 200 to 140. Judged at the drawn height, the same offset
    // would seem to lie 60 pt above the bottom, and the reader would stop following the text.
    rides().rides = {{"replyBody", {-60, 0, 0}}};
    surface.applyRide();
    EXPECT_EQ(reply->frame().height, 140);
    EXPECT_EQ(reply->contentView().bounds().minY(), offset);
    EXPECT_TRUE(surface.replyReaderPlace()->atBottom);
    surface.clearRides();
    EXPECT_EQ(reply->frame().height, 200);
    EXPECT_TRUE(surface.replyReaderPlace()->atBottom);
}

} // namespace
} // namespace notch

namespace notch {
namespace {

// Several pinned views can share a control key, but a key has only one channel, so the move of the
// first listed view decides for all of them. The second view, at 115 to 135, lies inside the field
// at 110 to 140 and therefore gets its key.
TEST_F(RidesFixture, PickingUpARideStartsOneChannelPerKeyFromTheFirstView) {
    auto reply = std::make_shared<platform::ScrollView>(Rect{0, 0, 300, 100});
    content().addSubview(reply);
    reader().replyScroll = reply;
    layout().controls = {{"replyBody", {0, 0, 300, 100}}, {"typeField", {0, 110, 300, 30}}, {"chip", {0, 150, 40, 20}}};
    auto first = pinned({0, 110, 300, 30});
    auto second = pinned({10, 115, 20, 20});
    auto still = pinned({0, 150, 40, 20});
    reader().pinnedBelowReply = {first, second, still};
    surface.capturePinnedRest();
    ASSERT_EQ(rides().pinnedRest.size(), 3u);
    EXPECT_EQ(rides().pinnedRest[1].key, "typeField");
    auto shown = layout().controls;
    auto down = surface.setRideDown();
    first->setFrameOrigin({0, 130});
    second->setFrameOrigin({10, 150});    // a different move on the same key: the first one wins
    still->setFrameOrigin({0, 150.0005}); // not moved
    surface.pickRideUp(down, shown);
    EXPECT_EQ(rides().rides.size(), 1u);
    // The first view went from 110 to 130, hence -20. The second moved by 35 and would have given
    // -35.
    EXPECT_EQ(rides().rides["typeField"].x, -20);
    // The stored rest follows the new place as well, so the ride ends at 130 and not at the old
    // 110.
    EXPECT_EQ(rides().pinnedRest[0].restY, 130);
}

// Without a replyBody control there is no reply edge to ride on. The view was shown at 80 and now
// stands at 90, and its stored rest is updated either way; with a thread the document rides stay,
// and with neither all channels are cleared.
TEST_F(RidesFixture, WithoutAPinnedTopPickingUpOnlyRefreshesTheRests) {
    struct Case {
        const char* name;
        Controls controls;
        bool keeps;
    };
    const Case cases[] = {
        {"thread", {{"threadScroll", {0, 40, 300, 200}}, {"typeField", {0, 250, 300, 30}}}, true},
        {"neither", {{"message", {0, 40, 300, 40}}, {"typeField", {0, 90, 300, 30}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layout().controls = c.controls;
        auto view = pinned({0, 90, 300, 30});
        // One entry is set up by hand with a stale rest of 80; the list handed to pickRideUp below
        // has one shown place to go with it.
        rides().pinnedRest = {{view, 80, "typeField", 1, true, false, false}};
        rides().rides = {{"doc.r", {5, 0, 0}}};
        surface.pickRideUp({{80}, std::nullopt}, c.controls);
        EXPECT_EQ(rides().pinnedRest[0].restY, 90);
        EXPECT_EQ(rides().rides.empty(), !c.keeps);
        // Both cases share one content view, so the view is taken out before the next case adds
        // its own.
        view->removeFromSuperview();
    }
}

// When the stack above pushes the reply down, the reply's top needs a channel of its own, since
// the one named replyBody is for its height. Here the height stays 100 while the top goes from 40
// to 60, so only the top channel gets -20, the same as the orb, and the two move together.
TEST_F(RidesFixture, TheQuestionStackRidesAboveTheReplyInPinnedMode) {
    const Controls old{{"pendingOrb", {0, 10, 18, 18}}, {"workingLine", {30, 10, 100, 16}}, {"replyBody", {0, 40, 300, 100}}};
    const Controls now{{"pendingOrb", {0, 30, 18, 18}}, {"workingLine", {30, 30, 120, 16}}, {"replyBody", {0, 60, 300, 100}}};
    surface.kickRides(old, now, false, false);
    EXPECT_EQ(rides().rides["pendingOrb"].x, -20);
    EXPECT_FALSE(rides().rides.count("workingLine")); // changed size: skipped, so it arrives
    EXPECT_EQ(rides().rides["replyBody.top"].x, -20);
    EXPECT_EQ(rides().arrivals, (std::map<std::string, double>{{"workingLine", -1}}));
}

} // namespace
} // namespace notch
