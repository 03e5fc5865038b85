// The whole overlay driven through cursor-lab with "--cursor=on": glides on a work
// queue, frames of 1/60 s on a manual clock, over a described desktop.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::TempDir;

namespace {

constexpr double frame = 1.0 / 60;

// One 1512 × 982 display; the editor (frontmost, pid 5000700) has a window at layer 0
// with a second one behind it, and a palette (pid 5000800) floats at layer 3.
Json desktop() {
    return Json::parse(R"({
      "screens": [{"id": 1, "frame": {"x": 0, "y": 0, "width": 1512, "height": 982}, "scale": 2}],
      "apps": [
        {"pid": 5000700, "name": "Editor", "frontmost": true, "windows": [
          {"number": 201, "title": "Front", "bounds": {"x": 100, "y": 100, "width": 600, "height": 500}},
          {"number": 202, "title": "Back", "bounds": {"x": 150, "y": 150, "width": 600, "height": 500}},
          {"number": 203, "title": "Corner", "bounds": {"x": 1200, "y": 700, "width": 312, "height": 282}}]},
        {"pid": 5000800, "name": "Palette", "windows": [
          {"number": 301, "title": "Tools", "layer": 3, "bounds": {"x": 900, "y": 100, "width": 300, "height": 300}}]}],
      "windowOrder": [301, 201, 202, 203]
    })");
}

class Lab {
public:
    Lab() {
        vesk::test::writeFile(dir_ / "desktop.json", desktop().dump());
        child_ = std::make_unique<ChildProcess>(programPath("cursor-lab"), std::vector<std::string>{"--cursor=on"},
                                                ChildProcess::Options{{"VESK_DESKTOP=" + (dir_ / "desktop.json")}, ""});
    }
    ~Lab() {
        child_->closeStdin();
        EXPECT_EQ(child_->wait(30), 0);
    }

    Json ask(const Json& request) {
        EXPECT_TRUE(child_->writeLine(request.dump()));
        auto line = child_->readLine(30);
        EXPECT_TRUE(line) << "no answer to " << request.dump();
        auto parsed = line ? platform::parseJsonLine(*line) : std::nullopt;
        EXPECT_TRUE(parsed && !parsed->contains("error")) << request.dump() << " -> " << line.value_or("");
        return parsed.value_or(Json::object());
    }
    Json glide(const Json& box, const Json& pid, Json extra = Json::object()) {
        extra["op"] = "glide";
        extra["box"] = box;
        extra["pid"] = pid;
        return ask(extra);
    }
    Json state() { return ask({{"op", "state"}}); }
    void advance(double seconds) { ask({{"op", "advance"}, {"seconds", seconds}}); }
    std::string path(const std::string& name) const { return dir_ / name; }

private:
    TempDir dir_;
    std::unique_ptr<ChildProcess> child_;
};

// The window numbers of the on-screen list, front to back.
std::vector<int> order(const Json& state) {
    std::vector<int> numbers;
    for (const Json& w : state["windows"]) numbers.push_back(w["number"]);
    return numbers;
}

bool anyPanelVisible(const Json& state) {
    for (const auto& [name, panel] : state["panels"].items())
        if (panel["visible"] == true) return true;
    return false;
}

// The panels of the overlay in the list, front to back, and the window right behind them.
std::pair<std::vector<std::string>, int> stackOver(const Json& state) {
    std::vector<std::string> panels;
    const Json& p = state["panels"];
    auto nameOf = [&](const Json& w) -> std::string {
        for (const auto& [name, panel] : p.items())
            if (panel["visible"] == true && panel["bounds"] == w["bounds"] && w["pid"] != 5000700 && w["pid"] != 5000800)
                return name;
        return "";
    };
    const Json& list = state["windows"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string name = nameOf(list[i]);
        if (!name.empty()) {
            panels.push_back(name);
            continue;
        }
        if (!panels.empty()) return {panels, list[i]["number"]};
    }
    return {panels, 0};
}

} // namespace

TEST(VeskCursorLab, AGlideReturnsWithinOneFrameOfTheFlightsRelease) {
    Lab lab;
    // A first flight starts at the tip of the arrow resting on the seed near the target.
    Json seed = lab.ask({{"op", "seed"}, {"target", {420, 310}}, {"bounds", {0, 0, 1512, 982}}})["seed"];
    double lean = 16 * std::cos(M_PI / 4);
    Json from = {seed[0].get<double>() - lean, seed[1].get<double>() - lean};
    Json plan = lab.ask({{"op", "plan"}, {"from", from}, {"heading", M_PI / 4}, {"to", {420, 310}}, {"box", {400, 300, 40, 20}}});
    double release = plan["release"];
    ASSERT_GT(release, 0.05);

    Json glide = lab.glide({400, 300, 40, 20}, 5000700);
    EXPECT_EQ(glide["returned"], "ok");
    double seconds = glide["ms"].get<double>() / 1000;
    EXPECT_GE(seconds, release - 1e-6);
    EXPECT_LE(seconds, release + frame + 1e-6);

    // The settle tail plays on after the release; the arrow comes to rest on the target.
    lab.advance(1);
    Json state = lab.state();
    EXPECT_NEAR(state["at"][0].get<double>(), 420, 0.5);
    EXPECT_NEAR(state["at"][1].get<double>(), 310, 0.5);
}

TEST(VeskCursorLab, ARippleOutlinesTheAimBoxAndCentresTheRingOnTheAimPoint) {
    Lab lab;
    EXPECT_EQ(lab.glide({300.5, 300.25, 40, 20}, 5000700)["returned"], "ok");
    lab.ask({{"op", "ripple"}});
    Json panels = lab.state()["panels"];
    EXPECT_EQ(panels["outline"]["visible"], true);
    // The box grown by 3 points and made whole.
    EXPECT_EQ(panels["outline"]["bounds"], Json::parse("[297,297,47,27]"));
    EXPECT_EQ(panels["ring"]["visible"], true);
    Json ring = panels["ring"]["bounds"];
    EXPECT_EQ(ring[2], 120);
    EXPECT_EQ(ring[3], 120);
    EXPECT_LE(std::fabs(ring[0].get<double>() + 60 - 320.5), 0.5);
    EXPECT_LE(std::fabs(ring[1].get<double>() + 60 - 310.25), 0.5);

    // The ring plays for 0.52 s and the outline for 0.6 s; then their panels go.
    lab.advance(0.55);
    panels = lab.state()["panels"];
    EXPECT_EQ(panels["ring"]["visible"], false);
    EXPECT_EQ(panels["outline"]["visible"], true);
    lab.advance(0.1);
    EXPECT_EQ(lab.state()["panels"]["outline"]["visible"], false);
}

TEST(VeskCursorLab, WithNoRequestRunningTheOverlayFadesTenSecondsAfterTheLastEffectAndKeepsItsPlace) {
    Lab lab;
    EXPECT_EQ(lab.glide({400, 300, 40, 20}, 5000700)["returned"], "ok");
    lab.advance(1);
    lab.ask({{"op", "ripple"}}); // the last effect
    Json at = lab.state()["at"];
    lab.advance(9.95);
    Json state = lab.state();
    EXPECT_EQ(state["alpha"], 1) << "not yet fading";
    EXPECT_EQ(state["panels"]["pointer"]["visible"], true);
    lab.advance(0.25);
    state = lab.state();
    EXPECT_TRUE(state["at"].is_null());
    EXPECT_FALSE(anyPanelVisible(state));
    EXPECT_EQ(order(state), (std::vector<int>{301, 201, 202, 203})) << "no panel left in the list";
    ASSERT_TRUE(state["kept"].is_array());
    EXPECT_NEAR(state["kept"][0].get<double>(), at[0].get<double>(), 1);
    EXPECT_NEAR(state["kept"][1].get<double>(), at[1].get<double>(), 1);

    // The next flight of the same generation starts from the kept place.
    lab.ask({{"op", "glide"}, {"box", {600, 500, 40, 20}}, {"pid", 5000700}, {"wait", false}});
    state = lab.state();
    EXPECT_NEAR(state["at"][0].get<double>(), at[0].get<double>(), 1);
    EXPECT_NEAR(state["at"][1].get<double>(), at[1].get<double>(), 1);
}

TEST(VeskCursorLab, ACancelHidesEverythingAtTheNextFrameAndForgetsThePlace) {
    Lab lab;
    EXPECT_EQ(lab.glide({400, 300, 40, 20}, 5000700)["returned"], "ok");
    lab.ask({{"op", "ripple"}});
    lab.ask({{"op", "cancel"}});
    lab.advance(frame);
    Json state = lab.state();
    EXPECT_TRUE(state["at"].is_null());
    EXPECT_TRUE(state["kept"].is_null());
    EXPECT_FALSE(anyPanelVisible(state));

    // A glide of the old generation is refused before anything shows; the new one flies.
    Json stale = lab.glide({400, 300, 40, 20}, 5000700, {{"generation", 0}});
    EXPECT_EQ(stale["returned"], "cancelled");
    EXPECT_FALSE(anyPanelVisible(lab.state()));
    EXPECT_EQ(lab.glide({400, 300, 40, 20}, 5000700)["returned"], "ok");
    EXPECT_TRUE(anyPanelVisible(lab.state()));
}

// No frame runs between the cancel and the stale glide: the glide itself hides the
// overlay and forgets its place before it reports the cancellation.
TEST(VeskCursorLab, AStaleGlideHidesAndForgetsBeforeItFails) {
    for (bool asideFirst : {false, true}) {
        SCOPED_TRACE(asideFirst ? "hidden with a kept place" : "shown");
        Lab lab;
        EXPECT_EQ(lab.glide({400, 300, 40, 20}, 5000700)["returned"], "ok");
        if (asideFirst) lab.ask({{"op", "standAside"}});
        lab.ask({{"op", "cancel"}});
        EXPECT_EQ(lab.glide({400, 300, 40, 20}, 5000700, {{"generation", 0}})["returned"], "cancelled");
        Json state = lab.state();
        EXPECT_TRUE(state["at"].is_null());
        EXPECT_TRUE(state["kept"].is_null());
        EXPECT_FALSE(anyPanelVisible(state));
    }
}

TEST(VeskCursorLab, ACancelDuringAFlightMakesTheWaitingGlideFail) {
    Lab lab;
    EXPECT_EQ(lab.ask({{"op", "glide"}, {"box", {1400, 900, 40, 20}}, {"pid", 5000700}, {"wait", false}})["started"], true);
    lab.advance(2 * frame);
    lab.ask({{"op", "cancel"}});
    lab.advance(frame);
    Json state = lab.state();
    EXPECT_TRUE(state["at"].is_null());
    EXPECT_TRUE(state["kept"].is_null());
    EXPECT_FALSE(anyPanelVisible(state));
}

TEST(VeskCursorLab, PanelsSitDirectlyAboveTheTargetWindowAtItsLayer) {
    Lab lab;
    // The floating palette: the panels take its layer and sit right above it.
    EXPECT_EQ(lab.glide({1000, 200, 40, 20}, 5000800)["returned"], "ok");
    Json state = lab.state();
    EXPECT_EQ(state["panels"]["pointer"]["level"], 3);
    EXPECT_EQ(state["panels"]["badge"]["level"], 3);
    auto [panels, below] = stackOver(state);
    EXPECT_EQ(panels, (std::vector<std::string>{"badge", "pointer"}));
    EXPECT_EQ(below, 301);

    // Of two overlapping windows the front one is pinned; a window frame picks the other.
    EXPECT_EQ(lab.glide({400, 300, 40, 20}, 5000700)["returned"], "ok");
    lab.ask({{"op", "ripple"}});
    state = lab.state();
    EXPECT_EQ(state["panels"]["pointer"]["level"], 0);
    std::tie(panels, below) = stackOver(state);
    EXPECT_EQ(panels, (std::vector<std::string>{"badge", "ring", "pointer", "outline"})) << state.dump();
    EXPECT_EQ(below, 201);
    EXPECT_EQ(lab.glide({400, 300, 40, 20}, 5000700, {{"window", {151, 149, 600, 501}}})["returned"], "ok");
    std::tie(panels, below) = stackOver(lab.state());
    EXPECT_EQ(below, 202);
}

TEST(VeskCursorLab, ATargetWithNoWindowOrOffEveryDisplayHidesTheOverlayKeepingItsPlace) {
    Lab lab;
    EXPECT_EQ(lab.glide({400, 300, 40, 20}, 5000700)["returned"], "ok");
    Json at = lab.state()["at"];
    // Off every display, then over no window of the process: hidden, the place kept.
    EXPECT_EQ(lab.glide({-500, -500, 40, 20}, 5000700)["returned"], "ok");
    Json state = lab.state();
    EXPECT_FALSE(anyPanelVisible(state));
    EXPECT_EQ(state["kept"], at);
    EXPECT_EQ(lab.glide({20, 20, 10, 10}, 5000700)["returned"], "ok");
    EXPECT_EQ(lab.state()["kept"], at);
    lab.ask({{"op", "standAside"}});
    EXPECT_EQ(lab.state()["kept"], at);

    // Half off the left edge: the flight aims at the middle of the part on screen.
    EXPECT_EQ(lab.glide({-60, 300, 80, 20}, Json(nullptr))["returned"], "ok");
    lab.advance(1);
    EXPECT_NEAR(lab.state()["at"][0].get<double>(), 10, 0.5);
}

TEST(VeskCursorLab, WhenThePinnedWindowClosesTheOverlayHidesWithinASecond) {
    Lab lab;
    EXPECT_EQ(lab.glide({1000, 200, 40, 20}, 5000800)["returned"], "ok");
    lab.ask({{"op", "close"}, {"window", 301}});
    lab.advance(1);
    Json state = lab.state();
    EXPECT_FALSE(anyPanelVisible(state));
    ASSERT_TRUE(state["kept"].is_array()) << "the arrow had come to rest on the target";
    EXPECT_NEAR(state["kept"][0].get<double>(), 1020, 0.5);
    EXPECT_NEAR(state["kept"][1].get<double>(), 210, 0.5);
}

TEST(VeskCursorLab, TheBadgeStaysTwoPointsInsideTheDisplayAndComesBackUnderTheMouse) {
    Lab lab;
    EXPECT_EQ(lab.glide({1490, 960, 20, 20}, 5000700)["returned"], "ok");
    Json badge = lab.state()["panels"]["badge"];
    EXPECT_EQ(badge["visible"], true);
    // The pill lies 8 points inside the badge panel.
    EXPECT_LE(badge["bounds"][0].get<double>() + badge["bounds"][2].get<double>() - 8, 1512 - 2 + 0.5);
    EXPECT_LE(badge["bounds"][1].get<double>() + badge["bounds"][3].get<double>() - 8, 982 - 2 + 0.5);

    // Shown for 2 s after the overlay appears, faded 0.4 s later.
    lab.advance(2.5);
    EXPECT_EQ(lab.state()["panels"]["badge"]["visible"], false);
    Json at = lab.state()["at"];
    lab.ask({{"op", "mouse"}, {"at", at}});
    lab.advance(0.1);
    EXPECT_EQ(lab.state()["panels"]["badge"]["visible"], true);
}

TEST(VeskCursorLab, ASnapshotShowsTheArrowsBodyOpaqueAndDarkJustBelowTheTip) {
    Lab lab;
    EXPECT_EQ(lab.glide({400, 300, 40, 20}, 5000700)["returned"], "ok");
    lab.advance(1);
    Json at = lab.state()["at"];
    double x = at[0], y = at[1];
    std::string file = lab.path("overlay.png");
    Json shot = lab.ask({{"op", "snapshot"}, {"rect", {x - 80, y - 80, 160, 160}}, {"scale", 2}, {"file", file}});
    EXPECT_EQ(shot["size"], Json::parse("[320,320]"));

    cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    auto pixel = [&](double px, double py) {
        int ix = int(std::lround((px - (x - 80)) * 2)), iy = int(std::lround((py - (y - 80)) * 2));
        auto* row = cairo_image_surface_get_data(png) + iy * cairo_image_surface_get_stride(png);
        return reinterpret_cast<const std::uint32_t*>(row)[ix];
    };
    // A little below and right of the tip the body is opaque and dark.
    std::uint32_t body = pixel(x + 5, y + 10);
    EXPECT_EQ(body >> 24, 255u);
    EXPECT_LT((body >> 16) & 0xff, 60u);
    EXPECT_LT(body & 0xff, 60u);
    // Far up and left of the tip there is nothing but transparency.
    EXPECT_EQ(pixel(x - 60, y - 60) >> 24, 0u);
    cairo_surface_destroy(png);
}
