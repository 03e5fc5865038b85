// "show", "hide", history pages and reactions as the surface takes them, and
// the film turn queue the offline modes step.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace notch {
namespace {

// Feeds JSON messages to a Surface as the host would, reads back what the window, spring, clocks
// and thread did, then steps the film turn queue by direct calls. The first fixture taps emitted
// objects into one list, so a test sends a line, advances the rig's clock and collects the jump
// lines and settle reports. Collecting empties the list, which makes an expectation cover just the
// time since the previous one. The film fixture changes the global run mode instead, and its
// destructor puts normal back for the tests that follow.
class WindowMessages : public ::testing::Test {
protected:
    WindowMessages() {
        ::setenv("VESK_NOTCH_TRACE", "1", 1);
        emitTap = [this](const platform::Json& object) { sent.push_back(object); };
        // This notch height is the 37 that a jump to the hint's shape reports further down. What
        // the message emits is cleared so that a test starts with an empty list.
        send(R"({"t":"geometry","notchHeight":37})");
        sent.clear();
    }
    ~WindowMessages() override {
        // The hook captures this and outlives the fixture. Members are destroyed in reverse order,
        // sent before rig, so an object emitted while the surface goes down would otherwise be
        // pushed into a dead vector.
        emitTap = nullptr;
        ::unsetenv("VESK_NOTCH_TRACE");
    }

    void send(const std::string& line) { surface.handle(platform::Json::parse(line)); }
    // Epoch and turn stay fixed while seq rises, so the views of one test follow each other within
    // the same turn. The payload is spliced in as raw text and has to be valid JSON.
    void view(const char* state, const char* payload = "{}") {
        send(std::string(R"({"t":"view","epoch":1,"turnId":"a","seq":)") + std::to_string(++seq) + R"(,"state":")" + state +
             R"(","payload":)" + payload + "}");
    }
    // The jump lines and "heightSettled" events sent since the last call.
    std::vector<std::string> jumpsAndReports() {
        std::vector<std::string> out;
        for (const auto& object : sent) {
            auto type = object.value("t", "");
            auto msg = object.value("msg", "");
            // dump() keeps the decimal point of a floating-point height, which is why the expected
            // text reads 71.0 here but 71 in a jump line.
            if (type == "heightSettled") out.push_back("settled " + object["h"].dump());
            if (type == "log" && msg.rfind("JUMP", 0) == 0) out.push_back(msg);
        }
        sent.clear();
        return out;
    }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
    std::vector<platform::Json> sent;
    int seq = 0;
};

TEST_F(WindowMessages, HideTwiceThenShowJumpsAndOrdersTheWindowFront) {
    view("listening");
    // Three seconds let the shape come to rest, so its settle report is read here and can't turn
    // up among the lines expected after the hide.
    rig.advance(3);
    EXPECT_EQ(jumpsAndReports(), std::vector<std::string>{"settled 71.0"});
    ASSERT_TRUE(surface.window().isVisible());

    send(R"({"t":"hide"})");
    // The second hide finds the surface already hidden and must leave the same state, with nothing
    // emitted.
    send(R"({"t":"hide"})");
    EXPECT_TRUE(surface.presence().hidden);
    EXPECT_FALSE(surface.window().isVisible());
    EXPECT_TRUE(surface.reactions().assistantReactions.mounted().empty());
    EXPECT_EQ(surface.spring().cur, surface.spring().target);
    EXPECT_EQ(jumpsAndReports(), std::vector<std::string>{});

    send(R"({"t":"show"})");
    EXPECT_FALSE(surface.presence().hidden);
    EXPECT_TRUE(surface.window().isVisible());
    EXPECT_TRUE(surface.pulseRunning()); // listening again
    // A surface that was hidden takes its shape at once instead of animating to it, and the
    // repeated show below has nothing left to jump.
    EXPECT_EQ(jumpsAndReports(), std::vector<std::string>{"JUMP to h=71"});
    send(R"({"t":"show"})");
    EXPECT_EQ(jumpsAndReports(), std::vector<std::string>{});
}

TEST_F(WindowMessages, ShowWhileShownJumpsOnlyWhenAllButFadedOut) {
    struct Case {
        double alpha;
        bool jumps;
    };
    // The limit is strict: an alpha of 0.05 still counts as shown, 0.049 does not.
    for (auto c : {Case{0.5, false}, Case{0.05, false}, Case{0.049, true}, Case{0.01, true}}) {
        SCOPED_TRACE(c.alpha);
        view("hint");
        rig.advance(3);
        jumpsAndReports();
        SurfaceLabAccess::view(surface).surfaceAlpha = c.alpha;
        // The window is taken off screen without a hide message, so presence doesn't change and
        // the visibility check proves that show itself orders it front.
        SurfaceLabAccess::window(surface).orderOut();
        send(R"({"t":"show"})");
        EXPECT_TRUE(surface.window().isVisible());
        EXPECT_EQ(jumpsAndReports(), c.jumps ? std::vector<std::string>{"JUMP to h=37"} : std::vector<std::string>{});
    }
}

TEST_F(WindowMessages, HideStopsEveryClockAndRestsTheShapeWhereItWasHeading) {
    view("thinking");
    rig.advance(0.05); // the spring still moves
    ASSERT_TRUE(surface.springRunning());
    ASSERT_TRUE(surface.pulseRunning());
    // Read before the hide, since the shape must end where it was heading and not where it was
    // when the message came.
    auto target = surface.spring().target;
    send(R"({"t":"hide"})");
    EXPECT_FALSE(surface.springRunning());
    EXPECT_FALSE(surface.pulseRunning());
    EXPECT_FALSE(surface.logoRunning());
    EXPECT_FALSE(surface.companionClockRunning());
    EXPECT_EQ(surface.spring().cur, target);
    EXPECT_EQ(surface.spring().vel, (Surface::Shape{0, 0, 0, 0, 0}));
    rig.advance(3);
    EXPECT_EQ(jumpsAndReports(), std::vector<std::string>{}); // no report from a hidden rest
}

TEST_F(WindowMessages, AHistoryPageOnScreenLaysTheThreadOutAgain) {
    auto page = R"({"t":"historyPage","history":[{"who":"user","text":"older"}],"seam":{"at":1}})";
    view("reply", R"({"history":[{"who":"user","text":"one"},{"who":"vesk","text":"two"}]})");
    // The thread is on screen while the reader has scrolled back into it.
    SurfaceLabAccess::snapshot(surface).layout.controls["threadScroll"] = {10, 40, 300, 200};
    auto relayouts = surface.rides().relayoutCount;
    auto rebuilds = surface.rides().rebuildCount;
    send(page);
    EXPECT_EQ(surface.history().olderRows.size(), 1u);
    EXPECT_EQ(surface.history().olderSeam, (platform::Json{{"at", 1}}));
    EXPECT_EQ(surface.rides().relayoutCount, relayouts + 1);
    EXPECT_EQ(surface.rides().rebuildCount, rebuilds + 1);
    // The spring stays still because the page adds rows above what is being read.
    EXPECT_FALSE(surface.springRunning()); // laid out again without animation

    // Off screen the page is only kept.
    SurfaceLabAccess::snapshot(surface).layout.controls.erase("threadScroll");
    relayouts = surface.rides().relayoutCount;
    send(page);
    EXPECT_EQ(surface.rides().relayoutCount, relayouts);
    // The same page sent twice gives two rows, so pages are appended without looking for
    // duplicates.
    EXPECT_EQ(surface.history().olderRows.size(), 2u);
    view("thinking");
    // The scroll control is back, but the state is thinking, and the control alone doesn't cause a
    // layout.
    SurfaceLabAccess::snapshot(surface).layout.controls["threadScroll"] = {10, 40, 300, 200};
    relayouts = surface.rides().relayoutCount;
    send(page);
    EXPECT_EQ(surface.rides().relayoutCount, relayouts);

    send(R"({"t":"historyPage","reset":true})");
    EXPECT_TRUE(surface.history().olderRows.empty());
    EXPECT_FALSE(surface.history().olderSeam);
}

TEST_F(WindowMessages, AReactionResetForgetsEveryMountedBadge) {
    auto& reactions = SurfaceLabAccess::reactions(surface);
    // Badge, row and mounted id are planted directly in three separate places, so the reset has to
    // clear them one by one.
    reactions.reactionBadges["m1"] =
        std::make_shared<AssistantReactionBadge>(AssistantReactionMark{"m1", "👍", 1, "t"}, platform::Rect{0, 0, 36, 28},
                                                 platform::Color::white(), platform::Color::white());
    reactions.reactionRows["hist.0.user"] = AssistantReactionRow{{"m1"}, platform::Json::array()};
    reactions.assistantReactions.setMounted({"m1"});
    send(R"({"t":"reactionReset"})");
    EXPECT_TRUE(surface.reactions().reactionBadges.empty());
    EXPECT_TRUE(surface.reactions().reactionRows.empty());
    EXPECT_TRUE(surface.reactions().assistantReactions.mounted().empty());
    send(R"({"t":"reaction","messageId":"m1","emoji":"👍","revision":1})"); // handed to the store, nothing answered
    EXPECT_TRUE(sent.empty());
}

// The film turn queue.
class FilmTurns : public ::testing::Test {
protected:
    ~FilmTurns() override { runMode = RunMode::normal; }

    testing::SurfaceRig rig;
    Surface& surface = rig.surface;
};

TEST_F(FilmTurns, AFilmRollsOnlyInTheSnapshotMode) {
    struct Case {
        RunMode mode;
        bool queue;
        bool nextTurn;
    };
    // Selftest and probe have neither a next turn nor a spring clock. Normal has both but no
    // queue, because there the run loop does the deferring.
    for (auto c : {Case{RunMode::selftest, false, false}, Case{RunMode::probe, false, false}, Case{RunMode::snapshot, true, true},
                   Case{RunMode::normal, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        runMode = c.mode;
        surface.rollFilm(true);
        EXPECT_EQ(surface.clocks().filmTurnQueue.has_value(), c.queue);
        if (c.queue) {
            EXPECT_TRUE(surface.clocks().filmTurnQueue->empty());
        }
        EXPECT_EQ(surface.hasNextRunLoopTurn(), c.nextTurn);
        EXPECT_EQ(surface.hasSpringClock(), c.nextTurn);
        surface.rollFilm(false);
        // The optional itself is empty here, which is not the same as holding an empty queue.
        EXPECT_FALSE(surface.clocks().filmTurnQueue);
    }
}

TEST_F(FilmTurns, StoppingTheFilmDropsWhatWaits) {
    runMode = RunMode::snapshot;
    surface.rollFilm(true);
    int ran = 0;
    surface.onNextRunLoopTurn([&] { ++ran; });
    surface.onNextRunLoopTurn([&] { ++ran; });
    EXPECT_EQ(surface.clocks().filmTurnQueue->size(), 2u);
    surface.rollFilm(false);
    surface.drainFilmTurn();
    // Running the loop as well shows that the two actions were dropped and not handed over to it.
    rig.loop.runUntilIdle();
    EXPECT_EQ(ran, 0);
}

TEST_F(FilmTurns, ADrainRunsWhatItsActionsDeferInTheSameDrain) {
    runMode = RunMode::snapshot;
    surface.rollFilm(true);
    std::vector<std::string> order;
    surface.onNextRunLoopTurn([&] {
        order.push_back("A");
        // B is queued while A runs. The drain goes on until the queue is empty, so one call gives
        // A, B.
        surface.onNextRunLoopTurn([&] { order.push_back("B"); });
    });
    EXPECT_TRUE(order.empty());
    surface.drainFilmTurn();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
    // The queue is emptied but still there, since the film keeps rolling after a drain.
    ASSERT_TRUE(surface.clocks().filmTurnQueue);
    EXPECT_TRUE(surface.clocks().filmTurnQueue->empty());
}

TEST_F(FilmTurns, WithoutAFilmADrainDoesNothingAndDeferredWorkWaitsForTheLoop) {
    int ran = 0;
    surface.drainFilmTurn();
    surface.onNextRunLoopTurn([&] { ++ran; });
    EXPECT_EQ(ran, 0); // never inside the call
    // With no film the action waits in the run loop, which a drain doesn't touch.
    surface.drainFilmTurn();
    EXPECT_EQ(ran, 0);
    rig.loop.runUntilIdle();
    EXPECT_EQ(ran, 1);
}

} // namespace
} // namespace notch
