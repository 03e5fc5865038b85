#include "notch-surface/wire/IdleWatchdog.h"
#include "notch-surface/wire/StdinReader.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace notch
