#include "notch-surface/wire/IdleWatchdog.h"
#include "notch-surface/wire/StdinReader.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {
namespace {

TEST(IdleWatchdog, SilenceIsMoreThanThirtySecondsWithoutAnObject) {
    platform::ManualClock clock;
    IdleWatchdog watchdog(clock);
    clock.advance(30);
    EXPECT_FALSE(watchdog.silent(0));
    clock.advance(0.5);
    EXPECT_TRUE(watchdog.silent(0));
    watchdog.lineArrived();
    EXPECT_FALSE(watchdog.silent(0));
}

TEST(IdleWatchdog, ALineBeingReadOrWaitingIsNoSilence) {
    platform::ManualClock clock;
    IdleWatchdog watchdog(clock);
    watchdog.readingBegan();
    clock.advance(100);
    EXPECT_FALSE(watchdog.silent(0));
    watchdog.readingEnded();
    EXPECT_TRUE(watchdog.silent(0));
    EXPECT_FALSE(watchdog.silent(1));
}

// The reader and the handler stamp the watchdog as the normal run wires them.
class WatchedReader : public ::testing::Test {
protected:
    WatchedReader()
        : loop(clock), watchdog(clock), reader(
                                            loop,
                                            [this](const platform::Json&) {
                                                watchdog.lineArrived();
                                                clock.advance(handlingTakes);
                                                watchdog.lineArrived();
                                                ++handled;
                                            },
                                            [] {}, &watchdog) {}

    bool silent() const { return watchdog.silent(reader.pendingLines()); }

    platform::ManualClock clock;
    platform::RunLoop loop;
    IdleWatchdog watchdog;
    StdinReader reader;
    double handlingTakes = 0;
    int handled = 0;
};

TEST_F(WatchedReader, AnObjectReadButNotYetHandledHoldsOffTheExit) {
    clock.advance(29);
    reader.feed("{\"t\":\"ping\"}\n{\"t\":\"composeDraftFlush\"}\n");
    clock.advance(40); // the surface is busy elsewhere: both lines wait
    EXPECT_FALSE(silent());
    handlingTakes = 20; // each takes long to handle
    loop.runUntilIdle();
    EXPECT_EQ(handled, 2);
    EXPECT_FALSE(silent());
    clock.advance(30.5);
    EXPECT_TRUE(silent());
}

TEST_F(WatchedReader, LinesThatAreNotObjectsDoNotCount) {
    clock.advance(20);
    reader.feed("[1,2]\nnot json\n\n");
    loop.runUntilIdle();
    clock.advance(10.5);
    EXPECT_TRUE(silent());
}

// A host that writes one long line slowly, a piece every twenty seconds, is
// still writing: each piece of an open line counts, and so does each piece of a
// line too long to keep while it is dropped. Once the pieces stop, the usual
// half minute ends the run, whether a line is left open or not.
TEST_F(WatchedReader, PiecesOfAnOpenLineCountAndSilenceAfterThemStillEndsTheRun) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        int handledAfter;
    };
    const std::string huge(StdinReader::maxLine / 2 + 1, 'x');
    const std::vector<Case> cases{
        {"a slow object", {R"({"t":"ping","pad":")", std::string(1'000, 'x'), std::string(1'000, 'x'), "\"}\n"}, 1},
        {"a slow string", {R"({"t":"ping","s":")", std::string(1'000, 'y'), "\"}"}, 0},
        {"an overlong line being dropped", {R"({"t":"ping","pad":")", huge, huge, huge, huge, "x"}, 0},
    };
    for (const auto& c : cases) {
        const int before = handled;
        for (const auto& piece : c.pieces) {
            clock.advance(20);
            reader.feed(piece);
            loop.runUntilIdle();
            EXPECT_FALSE(silent()) << c.name;
        }
        EXPECT_EQ(handled - before, c.handledAfter) << c.name;
        clock.advance(30);
        EXPECT_FALSE(silent()) << c.name;
        clock.advance(0.5);
        EXPECT_TRUE(silent()) << c.name << ": true silence still ends the run";
        reader.feed("\n");
        loop.runUntilIdle();
    }
}

// Whole lines that are no objects stay no activity, arriving in one read each.
TEST_F(WatchedReader, WholeLinesThatAreNotObjectsStillDoNotCount) {
    for (int i = 0; i < 10; ++i) {
        clock.advance(5);
        reader.feed("[1]\nnot json\n");
    }
    loop.runUntilIdle();
    clock.advance(0.5);
    EXPECT_TRUE(silent());
}

} // namespace
} // namespace notch
