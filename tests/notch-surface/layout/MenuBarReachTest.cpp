/*
 * Exercises MenuBarReach in two parts: the static reach() arithmetic on hand-made frames, and the
 * probe that gathers those frames from a MenuBarAccess. The probe tests share a fixture in which a
 * fake access answers on the probe's worker thread, while results come back through a run loop
 * driven by a manual clock. A started read therefore needs two things before it shows up in reads:
 * the worker must finish, and the test must pump the loop. Answers that need no menu read skip
 * both steps and are delivered inside read() itself.
 */
#include "notch-surface/layout/MenuBarReach.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace notch {
namespace {

using platform::Rect;

TEST(MenuBarReachRule, ExampleFrames) {
    std::vector<Rect> frames{{0, 0, 30, 24}, {40, 0, 50, 24}};
    // The result is the furthest right edge among the frames that count, here 40 + 50 = 90.
    EXPECT_EQ(MenuBarReach::reach(frames, {0, 0, 1512, 982}, 600, 200, 32), 90);
    std::vector<Rect> mixed{{40, 0, 40, 24}, {560, 0, 50, 24}, {900, 0, 30, 24}, {600, 500, 80, 24}};
    // The centre is 663.5 + 185 / 2 = 756, so the frame at 900 lies past it, and the one at y 500
    // is below the bar. That leaves 560 + 50 = 610.
    EXPECT_EQ(MenuBarReach::reach(mixed, {0, 0, 1512, 982}, 663.5, 185, 32), 610);
}

TEST(MenuBarReachRule, SecondRowItemsAndItemsAtTheNotchCentreAreIgnored) {
    Rect display{0, 0, 1512, 982};
    EXPECT_FALSE(MenuBarReach::reach({{10, 40, 30, 24}}, display, 600, 200, 32));
    // With a left edge of 600 and a width of 200 the centre is 700, and a frame starting exactly
    // there is already excluded.
    EXPECT_FALSE(MenuBarReach::reach({{700, 0, 30, 24}}, display, 600, 200, 32));
    EXPECT_FALSE(MenuBarReach::reach({}, display, 600, 200, 32));
    // A display to the right of the primary one measures from its own left edge.
    EXPECT_EQ(MenuBarReach::reach({{1600, 0, 100, 24}}, {1512, 0, 1000, 800}, 400, 200, 32), 188);
}

// Answers the reads from fields; the menu read can be held until released.
class FakeAccess : public MenuBarAccess {
public:
    bool trusted = true;
    std::optional<int> frontmost = 42;
    std::optional<std::vector<Item>> items = std::vector<Item>{{platform::Point{0, 0}, platform::Size{30, 24}}};
    // Atomic, like lastTimeout, because the worker thread writes it while the test thread reads
    // it.
    std::atomic<int> itemReads{0};
    std::atomic<double> lastTimeout{0};
    // A default-constructed future is not valid, so reads pass straight through unless a test
    // installs a gate.
    std::shared_future<void> gate;
    std::vector<std::function<void()>> observers;
    int removed = 0;

    bool processTrusted() override { return trusted; }
    std::optional<int> frontmostPid() override { return frontmost; }
    int ownPid() override { return 7; }
    std::optional<std::vector<Item>> menuBarItems(int, double timeout) override {
        // Counted before the wait, so a read held at the gate already shows in itemReads.
        ++itemReads;
        lastTimeout = timeout;
        if (gate.valid()) gate.wait();
        return items;
    }
    bool menuBarAutoHides() override { return false; }
    int addActivationObserver(std::function<void()> callback) override {
        observers.push_back(std::move(callback));
        return static_cast<int>(observers.size());
    }
    // Counts the call and leaves the callback in observers, so tests check the count and not the
    // list.
    void removeActivationObserver(int) override { ++removed; }
    void activate() {
        for (auto& observer : observers) observer();
    }
};

class MenuBarReachProbe : public testing::Test {
protected:
    platform::ManualClock clock;
    // Holds a reference to clock, which must therefore be declared before it.
    platform::RunLoop loop{clock};
    FakeAccess access;
    std::vector<std::optional<std::vector<Rect>>> reads;

    std::unique_ptr<MenuBarReach> probe() {
        auto p = std::make_unique<MenuBarReach>(loop, access);
        p->onRead = [this](std::optional<std::vector<Rect>> frames) { reads.push_back(std::move(frames)); };
        return p;
    }
    // Runs the main loop until `count` reads arrived, for at most ten seconds.
    bool awaitReads(std::size_t count) {
        // Real time, because the worker is a real thread; the manual clock would not bound the
        // wait.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (reads.size() < count && std::chrono::steady_clock::now() < deadline) {
            loop.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return reads.size() >= count;
    }
};

TEST_F(MenuBarReachProbe, ReadsOffTheMainThreadAndDeliversOnTheLoop) {
    auto p = probe();
    p->read();
    // The result cannot have landed yet, even if the worker is done, because delivery needs the
    // loop to run.
    EXPECT_TRUE(p->inFlight());
    EXPECT_TRUE(reads.empty());
    ASSERT_TRUE(awaitReads(1));
    EXPECT_FALSE(p->inFlight());
    ASSERT_TRUE(reads[0]);
    EXPECT_EQ(*reads[0], (std::vector<Rect>{{0, 0, 30, 24}}));
    EXPECT_EQ(access.lastTimeout.load(), 0.3);
}

TEST_F(MenuBarReachProbe, StartingTwiceInstallsOneObserverAndOneTimer) {
    auto p = probe();
    p->start(5);
    // The second call must add no observer and no further read; the counts below would otherwise
    // be 2.
    p->start(5);
    EXPECT_EQ(access.observers.size(), 1u);
    ASSERT_TRUE(awaitReads(1));
    EXPECT_EQ(access.itemReads.load(), 1);
    // The timer reads again every five seconds of loop time.
    loop.advance(5);
    ASSERT_TRUE(awaitReads(2));
    EXPECT_EQ(access.itemReads.load(), 2);
    p.reset();
    EXPECT_EQ(access.removed, 1);
}

TEST_F(MenuBarReachProbe, AnActivationWhileAReadRunsIsDropped) {
    std::promise<void> release;
    // The gate has to be in place before start(), which begins a read at once and could otherwise
    // finish before the activations arrive.
    access.gate = release.get_future().share();
    auto p = probe();
    p->start(5);
    EXPECT_TRUE(p->inFlight());
    access.activate();
    access.activate();
    release.set_value();
    ASSERT_TRUE(awaitReads(1));
    // Pumps the loop once more so that a read queued behind the first would be noticed. The gate
    // stays open after its release, so later reads do not block.
    loop.runUntilIdle();
    EXPECT_EQ(access.itemReads.load(), 1);
    EXPECT_EQ(reads.size(), 1u);
    // Once it landed, the next activation reads at once.
    access.activate();
    ASSERT_TRUE(awaitReads(2));
    EXPECT_EQ(access.itemReads.load(), 2);
}

TEST_F(MenuBarReachProbe, ItselfFrontmostOrNoFrontmostGivesAnEmptyListAtOnce) {
    auto p = probe();
    // Equals ownPid(), so there is no foreign menu to read.
    access.frontmost = 7;
    p->read();
    access.frontmost.reset();
    p->read();
    // No loop run was needed: both answers arrived synchronously, as an engaged but empty list,
    // unlike the nullopt an untrusted process gets.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_TRUE(reads[0] && reads[0]->empty());
    EXPECT_TRUE(reads[1] && reads[1]->empty());
    EXPECT_EQ(access.itemReads.load(), 0);
    EXPECT_FALSE(p->inFlight());
}

TEST_F(MenuBarReachProbe, AnUntrustedProcessReadsNothingAndANoWantSkips) {
    auto p = probe();
    access.trusted = false;
    p->read();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_FALSE(reads[0]);
    // The process is still untrusted here, so the missing second answer shows that wants is asked
    // before trust is reported.
    p->wants = [] { return false; };
    p->read();
    EXPECT_EQ(reads.size(), 1u);
}

TEST_F(MenuBarReachProbe, MenuFramesSkipUnreadableChildrenAndStopAtSixtyFour) {
    auto p = probe();
    std::vector<MenuBarAccess::Item> items;
    items.push_back({std::nullopt, platform::Size{10, 10}});
    items.push_back({platform::Point{0, 0}, std::nullopt});
    items.push_back({platform::Point{0, 0}, platform::Size{0, 10}});
    items.push_back({platform::Point{std::nan(""), 0}, platform::Size{10, 10}});
    for (int i = 0; i < 70; ++i) items.push_back({platform::Point{double(i), 0}, platform::Size{5, 20}});
    access.items = items;
    auto frames = p->menuFrames(42);
    // The limit of 64 counts children looked at, not frames kept: four unusable ones come first,
    // and 64 − 4 = 60.
    EXPECT_EQ(frames.size(), 60u);
    EXPECT_EQ(frames.front(), (Rect{0, 0, 5, 20}));
    access.items.reset();
    EXPECT_TRUE(p->menuFrames(42).empty());
}

TEST_F(MenuBarReachProbe, AResultArrivingAfterTheProbeIsGoneIsDropped) {
    std::promise<void> release;
    access.gate = release.get_future().share();
    auto p = probe();
    p->read();
    // Releasing from a second thread lets reset() return even if destroying the probe waits for
    // its worker. The join keeps release alive until the value is set.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.set_value();
    });
    p.reset();
    releaser.join();
    loop.runUntilIdle();
    EXPECT_TRUE(reads.empty());
}

} // namespace
} // namespace notch
