// The overlay in process, on a manual clock whose frames the test steps by hand.
#include "hands-executor/cursor/VeskCursor.h"
#include "hands-executor/protocol/Failure.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <numbers>
#include <vector>

namespace {

using hands::Rect;
using hands::VeskCursor;
namespace motion = hands::VeskCursorMotion;

platform::desktop::DesktopModel machine() {
    platform::desktop::DesktopModel model;
    model.screens = {platform::desktop::Screen{1, {0, 0, 1512, 982}, 2, 0, {}, {}}};
    platform::desktop::AppRecord app;
    app.pid = 700;
    app.windows = {201};
    model.apps.push_back(app);
    platform::desktop::WindowRecord window;
    window.number = 201;
    window.pid = 700;
    window.bounds = {0, 0, 1512, 982};
    model.windows.push_back(window);
    model.windowOrder = {201};
    return model;
}

// An overlay whose work queue holds what it is given until the test lets it run, as
// the executor's queue does while a request runs.
struct Rig {
    explicit Rig(bool on = true)
        : application(server, workspace, clock, 4242),
          cursor(on, hands::VeskCursorHost{application, loop, [this](std::function<void()> work) { queued.push_back(work); },
                                           cancellation}) {}

    // Starts a glide on a thread of its own and waits until its flight has begun.
    std::future<void> glide(const Rect& box) {
        auto flights = cursor.flights();
        auto done = std::async(std::launch::async, [this, box] { cursor.glide(box, cancellation.current(), 700, std::nullopt); });
        while (cursor.flights() == flights && done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            loop.runUntilIdle();
        return done;
    }
    void finishRequests() {
        for (auto& work : std::exchange(queued, {})) work();
        loop.runUntilIdle();
    }

    platform::ManualClock clock;
    platform::RunLoop loop{clock};
    platform::desktop::Desktop desktop{machine()};
    platform::WindowServer server{desktop};
    platform::Workspace workspace{desktop};
    platform::Application application;
    hands::Cancellation cancellation;
    std::vector<std::function<void()>> queued;
    VeskCursor cursor;
};

} // namespace

TEST(VeskCursor, OffItNeitherChecksTheGenerationNorBuildsAPanel) {
    Rig rig(false);
    rig.cancellation.cancel();
    EXPECT_NO_THROW(rig.cursor.glide(Rect{400, 300, 40, 20}, 0, 700, std::nullopt));
    rig.cursor.ripple();
    rig.cursor.standAside();
    rig.cursor.end();
    rig.loop.runUntilIdle();
    EXPECT_EQ(rig.cursor.panel(VeskCursor::PanelKind::pointer), nullptr);
    EXPECT_TRUE(rig.server.windowList(false).size() == 1);
}

TEST(VeskCursor, AStalledFrameAdvancesTheFlightByAtMostATwentiethOfASecond) {
    Rig rig;
    Rect box{400, 300, 40, 20};
    auto done = rig.glide(box);
    auto start = motion::tip(motion::seed({420, 310}, Rect{0, 0, 1512, 982}), motion::rest);
    auto trajectory = motion::plan(start, motion::rest, {420, 310}, box, false);
    rig.cursor.tick(0.3);
    auto expected = trajectory.sample(0.05);
    ASSERT_TRUE(rig.cursor.at());
    EXPECT_NEAR(rig.cursor.at()->x, expected.x, 1e-9);
    EXPECT_NEAR(rig.cursor.at()->y, expected.y, 1e-9);
    rig.cursor.tick(-1);
    EXPECT_NEAR(rig.cursor.at()->x, expected.x, 1e-9) << "a negative step counts as none";
    rig.cursor.standAside();
    done.get();
}

TEST(VeskCursor, WhileTheRequestThatMovedItRunsTheOverlayNeverFades) {
    Rig rig;
    auto done = rig.glide({400, 300, 40, 20});
    while (rig.cursor.awaitingArrival()) rig.loop.advance(1.0 / 60);
    done.get();
    for (int i = 0; i < 60 * 20; ++i) rig.loop.advance(1.0 / 60);
    EXPECT_TRUE(rig.cursor.at()) << "the request has not finished";
    EXPECT_EQ(rig.cursor.alpha(), 1);

    // Once it has, the idle clock counts from its end.
    rig.finishRequests();
    for (int i = 0; i < 60 * 9; ++i) rig.loop.advance(1.0 / 60);
    EXPECT_TRUE(rig.cursor.at());
    for (int i = 0; i < 60 * 2; ++i) rig.loop.advance(1.0 / 60);
    EXPECT_FALSE(rig.cursor.at());
    EXPECT_TRUE(rig.cursor.kept());
}

TEST(VeskCursor, AnEndWhileAGlideWaitsReleasesItAndFadesOutForgettingThePlace) {
    Rig rig;
    auto done = rig.glide({1300, 800, 40, 20});
    rig.cursor.end();
    EXPECT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    done.get();
    EXPECT_TRUE(rig.cursor.at()) << "fading";
    for (int i = 0; i < 12; ++i) rig.loop.advance(1.0 / 60);
    EXPECT_FALSE(rig.cursor.at());
    EXPECT_FALSE(rig.cursor.kept());
}

TEST(VeskCursor, PanelOriginsAndGlobalPointsTurnAboutTheMainDisplaysHeight) {
    Rig rig;
    auto done = rig.glide({400, 300, 40, 20});
    auto* pointer = rig.cursor.panel(VeskCursor::PanelKind::pointer);
    ASSERT_NE(pointer, nullptr);
    // Half a point rounds away from zero.
    EXPECT_EQ(rig.cursor.origin({80, 80}, {160, 160}, {100.5, 200.5}), (platform::Point{21, 702}));
    pointer->setFrameOrigin({20, 702});
    hands::Point tip = rig.cursor.globalPoint(*pointer, {80, 80});
    EXPECT_EQ(tip, (hands::Point{100, 200}));
    rig.cursor.standAside();
    done.get();
}

TEST(VeskCursor, TheVisibleCentreOfABox) {
    Rig rig;
    struct Case {
        Rect box;
        std::optional<hands::Point> centre;
    };
    double nan = std::nan("");
    for (const Case& c : std::vector<Case>{
             {{400, 300, 40, 20}, hands::Point{420, 310}},
             {{-60, 300, 80, 20}, hands::Point{10, 310}},
             {{1500, 970, 40, 40}, hands::Point{1506, 976}},
             {{-500, -500, 40, 20}, std::nullopt},
             {{400, 300, -1, 20}, std::nullopt},
             {{nan, 300, 40, 20}, std::nullopt},
             {{400, 300, 0, 0}, hands::Point{400, 300}},
         }) {
        EXPECT_EQ(rig.cursor.visibleCenter(c.box), c.centre) << c.box.x << " " << c.box.y << " " << c.box.width;
    }
}
