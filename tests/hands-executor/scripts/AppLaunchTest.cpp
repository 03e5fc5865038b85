// Launching a script verb's app with the workspace replaced by a fake that starts apps
// late or never.
#include "tests/hands-executor/scripts/QuestionFakes.h"
#include "tests/support/TimingRuns.h"

#include <chrono>
#include <thread>

using namespace hands::HandsScripts;

namespace {

using Clock = TestClock;

// One app's workspace: not running, launching (finished from `finishesAt` uptime on) or
// launched; an open request completes after `openDelay` seconds, or never.
struct Workspace {
    std::optional<std::string> url = "/System/Applications/Notes.app";
    std::optional<double> openDelay = 0; // none: never completes
    std::optional<std::string> openError;
    double launchTime = 0;

    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::shared_ptr<std::optional<double>> finishesAt = std::make_shared<std::optional<double>>();
    std::shared_ptr<std::atomic<int>> opens = std::make_shared<std::atomic<int>>(0);

    Launcher launcher() const {
        Launcher l;
        l.running = [lock = lock, finishesAt = finishesAt](const std::string&) -> std::optional<bool> {
            std::lock_guard g(*lock);
            if (!*finishesAt) return std::nullopt;
            return uptime() >= **finishesAt;
        };
        l.urlForApplication = [url = url](const std::string&) { return url; };
        l.openApplication = [*this](const std::string&, std::function<void(std::optional<std::string>)> completion) {
            ++*opens;
            if (!openDelay) return;
            std::thread([*this, completion] {
                std::this_thread::sleep_for(std::chrono::duration<double>(*openDelay));
                if (!openError) {
                    std::lock_guard g(*lock);
                    *finishesAt = uptime() + launchTime;
                }
                completion(openError);
            }).detach();
        };
        return l;
    }
};

} // namespace

class Launch : public QuestionsTest {};

TEST_F(Launch, ARunningLaunchedAppIsLeftAlone) {
    Workspace w;
    *w.finishesAt = 0;
    launcher() = w.launcher();
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("a running app is not waited for", [&] {
        auto start = Clock::now();
        launch(App::notes, uptime() + 2, never);
        const double took = since(start);
        return took < 0.02 ? std::string() : "took " + std::to_string(took) + " s";
    }));
    EXPECT_EQ(*w.opens, 0);
}

TEST_F(Launch, ALaunchingAppIsWaitedForWithoutASecondOpen) {
    Workspace w;
    *w.finishesAt = uptime() + 0.2;
    launcher() = w.launcher();
    auto start = Clock::now();
    launch(App::notes, uptime() + 2, never);
    EXPECT_GE(since(start), 0.2);
    EXPECT_EQ(*w.opens, 0);
}

TEST_F(Launch, AnAppThatIsNotRunningIsOpenedAndWaitedFor) {
    Workspace w;
    w.openDelay = 0.1;
    w.launchTime = 0.1;
    launcher() = w.launcher();
    auto start = Clock::now();
    launch(App::reminders, uptime() + 2, never);
    EXPECT_GE(since(start), 0.2);
    EXPECT_EQ(*w.opens, 1);
}

TEST_F(Launch, FailuresSayWhyTheAppDidNotStart) {
    struct Case {
        const char* name;
        Workspace workspace;
        double left;
        Failure failure;
        double atLeast;
    };
    Workspace notInstalled;
    notInstalled.url.reset();
    Workspace broken;
    broken.openError = "The application is damaged.";
    Workspace neverOpens;
    neverOpens.openDelay.reset();
    Workspace slow;
    slow.launchTime = 3;
    const std::vector<Case> cases = {
        {"not installed", notInstalled, 2, {"action_failed", "Calendar is not installed on this Mac", std::nullopt}, 0},
        {"open error", broken, 2, {"action_failed", "Calendar did not start: The application is damaged.", std::nullopt}, 0},
        {"open never completes", neverOpens, 0.3, {"timeout", "Calendar did not start in time", std::nullopt}, 0.3},
        {"slow to finish", slow, 0.3, {"timeout", "Calendar did not finish starting in time", std::nullopt}, 0.3},
    };
    // How much longer than its limit a failure takes is a timing a loaded machine
    // can stretch; that it waited out its limit is not.
    for (const Case& c : cases) {
        EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns(std::string("the failure when ") + c.name, [&] {
            launcher() = c.workspace.launcher();
            auto start = Clock::now();
            EXPECT_EQ(thrown([&] { launch(App::calendar, uptime() + c.left, never); }), c.failure) << c.name;
            double took = since(start);
            EXPECT_GE(took, c.atLeast) << c.name;
            return took < c.atLeast + 1 ? std::string() : "took " + std::to_string(took) + " s";
        })) << c.name;
    }
}

TEST_F(Launch, ACancelStopsTheWaits) {
    Workspace neverOpens;
    neverOpens.openDelay.reset();
    Workspace slow;
    slow.launchTime = 30;
    for (const Workspace& w : {neverOpens, slow}) {
        launcher() = w.launcher();
        std::atomic<bool> cancelled{false};
        std::jthread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancelled = true;
        });
        auto start = Clock::now();
        EXPECT_EQ(thrown([&] { launch(App::messages, uptime() + 30, [&] { return cancelled.load(); }); }),
                  (Failure{"cancelled", "Computer action cancelled", std::nullopt}));
        // Well inside the half minute the waits would otherwise take, however loaded the machine.
        EXPECT_LT(since(start), 10);
        canceller.join();
    }
}
