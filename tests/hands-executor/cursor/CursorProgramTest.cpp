// Black-box tests of the executor's overlay: the built program with and without
// "--cursor=on", driven over its pipes; its panels are read from the state file as
// windows of the executor's own process.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::TempDir;

namespace {

constexpr int targetWindow = 201;

class Executor {
public:
    explicit Executor(std::vector<std::string> args) {
        std::string fixture = vesk::test::readFile(std::string(VESK_SOURCE_DIR) + "/tests/fixtures/desktop/hands-act.json");
        vesk::test::writeFile(dir_ / "desktop.json", fixture);
        child_ = std::make_unique<ChildProcess>(
            programPath("hands-executor"), args,
            ChildProcess::Options{{"VESK_DESKTOP=" + (dir_ / "desktop.json"), "VESK_DESKTOP_STATE=" + (dir_ / "state.json")},
                                  ""});
    }
    ~Executor() {
        child_->closeStdin();
        EXPECT_EQ(child_->wait(30), 0);
    }

    Json call(const std::string& method, const Json& params) {
        Json request = {{"version", 1}, {"id", "c"}, {"method", method}, {"params", params}};
        EXPECT_TRUE(child_->writeLine(request.dump()));
        auto text = child_->readLine(30);
        EXPECT_TRUE(text) << "no reply to " << request.dump();
        return text ? Json::parse(*text) : Json();
    }
    Json pressSave() {
        return call("hands", {{"op", "act"}, {"app", {{"pid", 5000700}}}, {"action", {{"do", "press"}, {"label", "Save"}}}});
    }
    Json state() const {
        std::string text = vesk::test::readFile(dir_ / "state.json");
        return text.empty() ? Json::object() : Json::parse(text);
    }
    int pid() const { return child_->pid(); }

private:
    TempDir dir_;
    std::unique_ptr<ChildProcess> child_;
};

struct Shown {
    int number;
    Json bounds;
    int layer;
};

// The executor's windows on screen, in the window list's order, front to back.
std::vector<Shown> ownOnScreen(const Json& state, int pid) {
    std::map<int, Shown> own;
    for (const Json& app : state.value("apps", Json::array())) {
        if (app.value("pid", 0) != pid) continue;
        for (const Json& w : app.value("windows", Json::array()))
            if (w.value("onScreen", false)) own[w["number"]] = {w["number"], w["bounds"], w.value("layer", 0)};
    }
    std::vector<Shown> ordered;
    for (const Json& number : state.value("windowOrder", Json::array()))
        if (auto it = own.find(number); it != own.end()) ordered.push_back(it->second);
    return ordered;
}

bool sized(const Shown& w, double width, double height) {
    return (width < 0 || w.bounds["width"] == width) && w.bounds["height"] == height;
}

} // namespace

TEST(CursorProgram, APressShowsThePointerAndBadgeDirectlyAboveTheTargetWindow) {
    Executor executor({"--cursor=on"});
    Json reply = executor.pressSave();
    EXPECT_EQ(reply["result"]["ok"], true) << reply.dump();

    Json state = executor.state();
    auto own = ownOnScreen(state, executor.pid());
    ASSERT_GE(own.size(), 2u) << state.dump();
    bool pointer = false, badge = false;
    for (const Shown& w : own) {
        pointer = pointer || sized(w, 160, 160);
        badge = badge || sized(w, -1, 44);
        EXPECT_EQ(w.layer, 0) << "the target window's layer";
    }
    EXPECT_TRUE(pointer);
    EXPECT_TRUE(badge);
    // In the window list the panels come right before the target window.
    std::vector<int> order = state["windowOrder"];
    auto target = std::find(order.begin(), order.end(), targetWindow);
    ASSERT_NE(target, order.end());
    std::vector<int> above(target - static_cast<long>(own.size()), target);
    std::vector<int> numbers;
    for (const Shown& w : own) numbers.push_back(w.number);
    EXPECT_EQ(above, numbers);
    // Once its flight has settled, the pointer's tip, 80 points into its panel, rests
    // on the button's centre. The flight's frames run late on a loaded machine, so
    // the test waits for the pointer to arrive rather than for a fixed time.
    auto tip = [&]() -> std::optional<std::pair<double, double>> {
        for (const Shown& w : ownOnScreen(executor.state(), executor.pid()))
            if (sized(w, 160, 160)) return std::pair{w.bounds["x"].get<double>() + 80, w.bounds["y"].get<double>() + 80};
        return std::nullopt;
    };
    auto arrived = [](const std::optional<std::pair<double, double>>& at) {
        return at && std::abs(at->first - 160) <= 1 && std::abs(at->second - 132) <= 1;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto at = tip();
    while (!arrived(at) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        at = tip();
    }
    ASSERT_TRUE(at) << "the pointer left the screen";
    EXPECT_NEAR(at->first, 160, 1);
    EXPECT_NEAR(at->second, 132, 1);
}

TEST(CursorProgram, WithoutTheFlagNoWindowOfTheExecutorAppears) {
    // Only the whole argument, in that case, switches the overlay on.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"--cursor=ON"}, {"--cursor=on2"}, {"--cursor"}}) {
        SCOPED_TRACE(args.empty() ? "" : args[0]);
        Executor executor(args);
        EXPECT_EQ(executor.pressSave()["result"]["ok"], true);
        Json state = executor.state();
        for (const Json& app : state.value("apps", Json::array()))
            EXPECT_NE(app.value("pid", 0), executor.pid()) << "no app entry for the executor";
        EXPECT_EQ(executor.call("cursor", {{"op", "end"}})["result"], (Json{{"ended", true}}));
    }
}

TEST(CursorProgram, EndLeavesNoPanelOnScreenAFewFramesLater) {
    Executor executor({"--cursor=on"});
    EXPECT_EQ(executor.pressSave()["result"]["ok"], true);
    ASSERT_FALSE(ownOnScreen(executor.state(), executor.pid()).empty());
    EXPECT_EQ(executor.call("cursor", {{"op", "end"}})["result"], (Json{{"ended", true}}));
    // The panels go within a few frames; a loaded machine may run those frames
    // late, so the test waits for the outcome rather than for a fixed time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool gone = false;
    while (!(gone = ownOnScreen(executor.state(), executor.pid()).empty()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(gone);
}

TEST(CursorProgram, APointerActHidesThePanelsBeforeItsKeysAreChecked) {
    Executor executor({"--cursor=on"});
    EXPECT_EQ(executor.pressSave()["result"]["ok"], true);
    ASSERT_FALSE(ownOnScreen(executor.state(), executor.pid()).empty());
    // A move without its keys is refused, yet the overlay has already stood aside.
    Json refused = executor.call("act", {{"action", {{"type", "move"}}}});
    EXPECT_EQ(refused["error"]["code"], "invalid_request") << refused.dump();
    EXPECT_TRUE(ownOnScreen(executor.state(), executor.pid()).empty());

    // The next press brings it back from where it stood.
    EXPECT_EQ(executor.pressSave()["result"]["ok"], true);
    EXPECT_FALSE(ownOnScreen(executor.state(), executor.pid()).empty());
    Json moved = executor.call("act", {{"action", {{"type", "move"}, {"x", 900}, {"y", 700}}}});
    EXPECT_EQ(moved["result"]["status"], "posted") << moved.dump();
    EXPECT_TRUE(ownOnScreen(executor.state(), executor.pid()).empty());
}
