/*
 * Checks the run loop's timers, posted tasks, modes, descriptor watches and calls from other
 * threads. Most tests use a manual clock, where time moves only when the test steps it, so firing
 * times can be compared exactly. Tests with the real clock block in run until a callback or a
 * worker calls stop, and check only order, counts or lower bounds on time. The last test covers
 * which loop counts as the main one.
 */
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace platform;

TEST(RunLoop, ManualClockFiresRepeatingTimerOncePerInterval) {
    ManualClock clock;
    RunLoop loop(clock);
    std::vector<double> fired;
    loop.addTimer(5, [&] { fired.push_back(clock.uptime()); });
    loop.advance(10);
    EXPECT_EQ(fired, (std::vector<double>{5, 10}));
    // This brings the clock to 14.9, just short of the third firing at 15.
    loop.advance(4.9);
    EXPECT_EQ(fired.size(), 2u);
}

TEST(RunLoop, ManualClockNeverFiresTimersWithoutBeingStepped) {
    ManualClock clock;
    RunLoop loop(clock);
    int fired = 0;
    loop.postAfter(0.5, [&] { ++fired; });
    // Asking for 60 seconds does not move a manual clock, so the timer due at 0.5 stays unfired
    // until the step below.
    loop.runInMode(RunLoop::defaultMode, 60);
    loop.runUntilIdle();
    EXPECT_EQ(fired, 0);
    loop.advance(0.5);
    EXPECT_EQ(fired, 1);
}

// A timer may wait until its due time plus its leeway. With 0.2 the window closes at 1.2 before
// another timer is due, so it fires there; 0.3 just reaches the timer at 1.3 and joins it. A
// leeway of 5 also gives 1.3, because the loop has to wake then anyway and the waiting timer goes
// along.
TEST(RunLoop, TimerWithLeewayWaitsToFireWithATimerDueWithinIt) {
    struct Case {
        double leeway;
        double firesAt;
    };
    // One timer due at 1, another at 1.3, a third at 2.
    for (Case c : {Case{0, 1}, Case{0.2, 1.2}, Case{0.3, 1.3}, Case{0.5, 1.3}, Case{5, 1.3}}) {
        ManualClock clock;
        RunLoop loop(clock);
        std::vector<std::pair<std::string, double>> fired;
        loop.postAfter(
            1, [&] { fired.emplace_back("lenient", clock.uptime()); }, RunLoop::commonModes, c.leeway);
        loop.postAfter(1.3, [&] { fired.emplace_back("strict", clock.uptime()); });
        loop.postAfter(2, [&] { fired.emplace_back("later", clock.uptime()); });
        loop.advance(3);
        const decltype(fired) expected{{"lenient", c.firesAt}, {"strict", 1.3}, {"later", 2}};
        EXPECT_EQ(fired, expected) << "leeway " << c.leeway;
    }
}

TEST(RunLoop, RepeatingTimerFiresLateWithinItsLeewayButKeepsItsBeat) {
    ManualClock clock;
    RunLoop loop(clock);
    std::vector<double> fired;
    loop.addTimer(
        1, [&] { fired.push_back(clock.uptime()); }, RunLoop::commonModes, 0.25);
    loop.advance(3.5);
    // Due times stay at 1, 2 and 3, and each firing comes 0.25 later. Counting the next interval
    // from the late firing would let the delay build up, with the second firing at 2.5.
    EXPECT_EQ(fired, (std::vector<double>{1.25, 2.25, 3.25}));
}

TEST(RunLoop, RealLoopSleepsThroughALeewayToWakeOnceForNearbyTimers) {
    RealClock clock;
    RunLoop loop(clock);
    const double start = clock.uptime();
    std::vector<double> fired;
    // The window runs from 0.02 to 0.52 and so takes in the timer at 0.08.
    loop.postAfter(
        0.02, [&] { fired.push_back(clock.uptime() - start); }, RunLoop::commonModes, 0.5);
    loop.postAfter(0.08, [&] {
        fired.push_back(clock.uptime() - start);
        loop.stop();
    });
    loop.run();
    ASSERT_EQ(fired.size(), 2u);
    // Without the leeway the first would have woken the loop at 0.02 on its own.
    EXPECT_GE(fired[0], 0.08);
    EXPECT_LE(fired[0], fired[1]);
}

TEST(RunLoop, RefusesALeewayThatIsNegativeOrNotFinite) {
    ManualClock clock;
    RunLoop loop(clock);
    // NaN needs its own check, since it compares false with everything and would slip past a plain
    // test for less than zero.
    for (double leeway : {-0.001, double(NAN), double(INFINITY)}) {
        EXPECT_THROW(loop.postAfter(
                         1, [] {}, RunLoop::commonModes, leeway),
                     std::invalid_argument);
        EXPECT_THROW(loop.addTimer(
                         1, [] {}, RunLoop::commonModes, leeway),
                     std::invalid_argument);
    }
}

TEST(RunLoop, DefaultModeTimerIsHeldWhileAnotherModeRuns) {
    ManualClock clock;
    RunLoop loop(clock);
    std::vector<std::string> fired;
    loop.postAfter(
        1, [&] { fired.push_back("default"); }, RunLoop::defaultMode);
    loop.postAfter(
        1, [&] { fired.push_back("common"); }, RunLoop::commonModes);
    // Stepping the clock itself, not the loop, makes both timers overdue while neither has run.
    // The nested loop then runs in a mode that common timers belong to and the default one does
    // not.
    loop.postAfter(0, [&] {
        // A tracking loop nested inside a task, as a drag would run one.
        clock.advance(2);
        loop.runInMode("eventTracking", 0.1);
        fired.push_back("tracking done");
    });
    // A step of zero runs the posted task without moving time; the task does the stepping.
    loop.advance(0);
    // The common timer fired inside the tracking loop; the default one only after it.
    EXPECT_EQ(fired, (std::vector<std::string>{"common", "tracking done", "default"}));
}

TEST(RunLoop, PostedTasksRunInOrderAndNeverInline) {
    ManualClock clock;
    RunLoop loop(clock);
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        // A task posted from inside a task joins the end of the queue, so 4, which was already
        // waiting, runs before 3.
        loop.post([&] { order.push_back(3); });
        order.push_back(2);
    });
    loop.post([&] { order.push_back(4); });
    EXPECT_TRUE(order.empty());
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
}

TEST(RunLoop, CancelledTimerNeverFires) {
    ManualClock clock;
    RunLoop loop(clock);
    int fired = 0;
    auto id = loop.postAfter(1, [&] { ++fired; });
    EXPECT_TRUE(loop.isScheduled(id));
    loop.cancel(id);
    EXPECT_FALSE(loop.isScheduled(id));
    loop.advance(5);
    EXPECT_EQ(fired, 0);
}

TEST(RunLoop, TimerIntervalIsKnownOnlyWhileScheduled) {
    ManualClock clock;
    RunLoop loop(clock);
    auto repeating = loop.addTimer(0.25, [] {});
    auto once = loop.postAfter(1, [] {});
    EXPECT_EQ(loop.timerInterval(repeating), 0.25);
    // Zero means a one-shot timer that is still waiting; an empty result means the timer is no
    // longer scheduled.
    EXPECT_EQ(loop.timerInterval(once), 0.0);
    loop.advance(1);
    EXPECT_EQ(loop.timerInterval(once), std::nullopt);
    EXPECT_EQ(loop.timerInterval(repeating), 0.25);
    loop.cancel(repeating);
    EXPECT_EQ(loop.timerInterval(repeating), std::nullopt);
}

TEST(RunLoop, SyncFromWorkerReturnsTheLoopsValue) {
    RealClock clock;
    RunLoop loop(clock);
    const auto loopThread = std::this_thread::get_id();
    int answer = 0;
    bool ranOnLoop = false;
    std::thread worker([&] {
        // The worker blocks here until the loop on the test's thread runs the function, so that
        // thread must enter run rather than join first.
        answer = loop.sync([&] {
            ranOnLoop = std::this_thread::get_id() == loopThread;
            return 42;
        });
        // Stopping comes after the answer is stored, and the test reads it only after joining the
        // worker.
        loop.stop();
    });
    loop.run();
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(ranOnLoop);
}

TEST(RunLoop, RealTimersFireAndStopEndsRun) {
    RealClock clock;
    RunLoop loop(clock);
    int ticks = 0;
    loop.addTimer(0.01, [&] {
        // Stopping from within the third tick must prevent a fourth, as the exact count below
        // requires.
        if (++ticks == 3) loop.stop();
    });
    loop.run();
    EXPECT_EQ(ticks, 3);
}

TEST(RunLoop, WatchCallsBackWhenDescriptorIsReadable) {
    RealClock clock;
    RunLoop loop(clock);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string received;
    auto watch = loop.watchReadable(fds[0], [&] {
        char c;
        // One byte is taken per call, so the second byte must bring another call: the watch
        // reports a descriptor that still has data, not just new arrivals.
        if (read(fds[0], &c, 1) == 1) received += c;
        if (received == "ok") loop.stop();
    });
    std::thread writer([&] { ASSERT_EQ(write(fds[1], "ok", 2), 2); });
    loop.run();
    writer.join();
    // The watch ends before the descriptor is closed, so the loop never polls a closed or reused
    // number.
    loop.unwatch(watch);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(received, "ok");
}

TEST(RunLoop, RunInModeReturnsAfterItsTime) {
    RealClock clock;
    RunLoop loop(clock);
    double start = clock.uptime();
    // Nothing is scheduled in this mode, yet the call must still last its full time.
    loop.runInMode("eventTracking", 0.05);
    EXPECT_GE(clock.uptime() - start, 0.05);
}

TEST(RunLoop, TheFirstLoopOfTheMainThreadIsTheMainLoopWhileItLives) {
    ManualClock clock;
    // This holds only if no earlier test left a loop alive on the main thread.
    EXPECT_EQ(RunLoop::main(), nullptr);
    {
        // Held by pointer so that it can be destroyed while second is still alive.
        auto first = std::make_unique<RunLoop>(clock);
        RunLoop second(clock);
        RunLoop* seenElsewhere = nullptr;
        std::thread other([&] {
            // A loop built on another thread does not take over as main, and that thread still
            // sees the first one.
            RunLoop own(clock);
            seenElsewhere = RunLoop::main();
        });
        other.join();
        EXPECT_EQ(RunLoop::main(), first.get());
        EXPECT_EQ(seenElsewhere, first.get());
        first.reset();
        // The surviving second loop is not promoted; only a loop built after the first has gone
        // takes its place, as the end of the test shows.
        EXPECT_EQ(RunLoop::main(), nullptr);
    }
    RunLoop later(clock);
    EXPECT_EQ(RunLoop::main(), &later);
}
