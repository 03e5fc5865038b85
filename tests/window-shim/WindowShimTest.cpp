// The window shim driven as the desktop host drives it: loaded into the shim-host
// stand-in, which answers one JSON line for each request.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DrawingProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::TempDir;

namespace {

// These ids tie windows to applications: addWindow() passes them, and machine() lists the
// applications that own them.
constexpr int dockPid = 501;
constexpr int settingsPid = 602;

// One 1440 × 900 screen, the Dock and System Settings running, no windows yet.
Json machine(bool withDock = true) {
    Json apps = Json::array();
    if (withDock) apps.push_back({{"pid", dockPid}, {"name", "Dock"}, {"bundleId", "com.apple.dock"}});
    apps.push_back({{"pid", settingsPid}, {"name", "System Settings"}, {"bundleId", "com.apple.systempreferences"}});
    return {{"screens", Json::array({{{"id", 1}, {"frame", {{"x", 0}, {"y", 0}, {"width", 1440}, {"height", 900}}}}})},
            {"apps", apps}};
}

// Starts a shim-host process of its own and talks to it in lines of JSON. Each instance has its
// own desktop file and process, so windows, names and registrations never carry over from one to
// the next.
class Shim {
public:
    // With `lookalike`, the host is started with what a drawing is started with too.
    explicit Shim(const Json& desktop = machine(), const vesk::test::DrawingLookalike* lookalike = nullptr) {
        // The file must exist before the host starts, because the host is told its path through
        // the environment.
        vesk::test::writeFile(dir_ / "desk.json", desktop.dump());
        ChildProcess::Options options;
        options.env = {"VESK_DESKTOP=" + (dir_ / "desk.json")};
        if (lookalike) options = lookalike->options(options);
        host_ = std::make_unique<ChildProcess>(vesk::test::programPath("shim-host"),
                                               std::vector<std::string>{WINDOW_SHIM_LIBRARY}, options);
    }

    // Sends one request and waits a limited time for its one answer. Any error answer fails the
    // test, so a test that expects an error has to use process() instead.
    Json ask(const Json& request) {
        host_->writeLine(request.dump());
        auto line = host_->readLine(10);
        if (!line) {
            ADD_FAILURE() << "no answer to " << request.dump() << "\n" << host_->stderrText();
            // An empty object lets the test carry on to its own expectations, with the failure
            // already recorded.
            return Json::object();
        }
        auto answer = Json::parse(*line);
        EXPECT_FALSE(answer.contains("error")) << request.dump() << " -> " << *line;
        return answer;
    }

    // A missing result reads as null, the same as a refused create, but ask() has by then recorded
    // the failure.
    Json result(const Json& request) { return ask(request)["result"]; }

    // A host window named `name` with a view "card" (or `view`) on its content view.
    void window(const std::string& name, bool flipped, Json origin = {0, 0}, Json size = {800, 600}) {
        ask({{"op", "window"}, {"name", name}, {"size", size}, {"flipped", flipped}, {"origin", origin}});
    }
    // Pass nullptr as the window for a loose view that belongs to none.
    void view(const std::string& name, Json window, Json frame = {0, 0, 10, 10}) {
        ask({{"op", "view"}, {"name", name}, {"window", window}, {"frame", frame}});
    }
    Json update(const std::string& material, Json args) {
        return result({{"op", "update"}, {"material", material}, {"args", args}});
    }
    Json inspect(const std::string& material) { return ask({{"op", "inspect"}, {"material", material}}); }

    // A material "m" for a view "v" in a window "w".
    void material(bool flipped = true, Json origin = {0, 0}) {
        window("w", flipped, origin);
        view("v", "w");
        // A failed ASSERT in a helper leaves only the helper, so the test would go on without its
        // material.
        ASSERT_EQ(result({{"op", "create"}, {"view", "v"}, {"as", "m"}}), "m");
    }

    // The new window becomes the frontmost. Adding it does not by itself make the shim look at the
    // desktop.
    void addWindow(int pid, int number, int layer, Json bounds) {
        ask({{"op", "desktop"}, {"add", {{"pid", pid}, {"number", number}, {"layer", layer}, {"bounds", bounds}}}});
    }

    ChildProcess& process() { return *host_; }

private:
    // Declared before the host so that it is destroyed after it: the process goes first, then the
    // directory holding its desktop file.
    TempDir dir_;
    std::unique_ptr<ChildProcess> host_;
};

// Puts the arguments in the order update takes, with dark and visible first although they come
// last here. card(10, 20, 100, 50) gives 0, 1, 10, 20, 100, 50, 8.
Json card(double x, double y, double w, double h, double radius = 8, int dark = 0, int visible = 1) {
    return {dark, visible, x, y, w, h, radius};
}

TEST(WindowShim, ExportsExactlyTheSixFunctions) {
    // nm lists the dynamic symbols that the library itself defines, which is what a host can look
    // up by name.
    FILE* pipe = popen("nm -D --defined-only " WINDOW_SHIM_LIBRARY " 2>/dev/null", "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::string text(line);
        auto space = text.find_last_of(' ');
        // The name runs from the last space to the line break. In "0011 T abc" the space is at 6
        // and the break at 10, so 10 - 6 - 1 = 3 characters are taken.
        names.insert(text.substr(space + 1, text.find('\n') - space - 1));
    }
    // Error output is thrown away above, so the exit status is what shows that nm is missing or
    // could not read the library.
    ASSERT_EQ(pclose(pipe), 0);
    std::set<std::string> expected{"vesk_companion_material_create",  "vesk_companion_material_update",
                                   "vesk_companion_material_destroy", "vesk_mission_control_hide",
                                   "vesk_window_transient_only",      "vesk_settings_window_frame"};
    // Comparing whole sets makes an extra export fail just as a missing one does.
    EXPECT_EQ(names, expected);
}

TEST(WindowShim, ADrawingsVariableAndDescriptorsInTheHostChangeNothing) {
    // The shared platform acts on nothing before the host's own start.
    for (const auto& value : vesk::test::DrawingLookalike::values()) {
        vesk::test::DrawingLookalike lookalike(value);
        Shim shim(machine(), &lookalike);
        shim.material();
        // The material has to work as usual, and nothing may have been written to the lookalike.
        EXPECT_EQ(shim.inspect("m")["hidden"], true) << value;
        EXPECT_EQ(lookalike.written(), "") << value;
    }
}

TEST(WindowShim, CreateAddsAHiddenMaterialBelowEveryOtherView) {
    Shim shim;
    shim.window("w", true);
    shim.view("a", "w");
    shim.view("b", "w");
    // Both views are there before the material is made, so index 0 shows that it was put beneath
    // them and not merely added first.
    ASSERT_EQ(shim.result({{"op", "create"}, {"view", "b"}, {"as", "m"}}), "m");
    Json seen = shim.inspect("m");
    EXPECT_EQ(seen["superview"], "content");
    EXPECT_EQ(seen["index"], 0);
    EXPECT_EQ(seen["hidden"], true);
    EXPECT_EQ(seen["material"], 6);
    EXPECT_EQ(seen["blending"], 0);
    EXPECT_EQ(seen["state"], 1);
    // There is no mask before the first update, because its shape depends on the card's size and
    // radius.
    EXPECT_EQ(seen["mask"], nullptr);
}

TEST(WindowShim, CreateNeedsAViewInAWindowOnTheMainThread) {
    Shim shim;
    shim.window("w", true);
    shim.view("loose", nullptr);
    shim.view("v", "w");
    // Each of the three calls breaks one condition alone: a view in no window, no view, and a
    // proper view on the wrong thread.
    EXPECT_EQ(shim.result({{"op", "create"}, {"view", "loose"}, {"as", "m"}}), nullptr);
    EXPECT_EQ(shim.result({{"op", "create"}, {"view", nullptr}, {"as", "m"}}), nullptr);
    EXPECT_EQ(shim.result({{"op", "create"}, {"view", "v"}, {"as", "m"}, {"thread", "other"}}), nullptr);
}

TEST(WindowShim, CardFrameFollowsTheContentViewsDirectionAndBoundsOrigin) {
    struct Case {
        bool flipped;
        Json origin;
        Json frame;
    };
    // The content view is 600 high. Unflipped, a card 20 from the top and 50 high sits at 600 - 20
    // - 50 = 530; flipped, it stays at 20. The bounds origin is then added in both directions: 10
    // + 5 = 15 and 530 + 7 = 537, or 20 + 7 = 27.
    const std::vector<Case> cases{
        {false, {0, 0}, {10, 530, 100, 50}},
        {true, {0, 0}, {10, 20, 100, 50}},
        {false, {5, 7}, {15, 537, 100, 50}},
        {true, {5, 7}, {15, 27, 100, 50}},
    };
    for (const auto& c : cases) {
        Shim shim;
        shim.material(c.flipped, c.origin);
        EXPECT_EQ(shim.update("m", card(10, 20, 100, 50)), 1);
        Json seen = shim.inspect("m");
        EXPECT_EQ(seen["frame"], c.frame) << "flipped " << c.flipped << " origin " << c.origin.dump();
        EXPECT_EQ(seen["hidden"], false);
        EXPECT_EQ(seen["appearance"], "aqua");
    }
}

TEST(WindowShim, DarkSwitchesTheAppearance) {
    Shim shim;
    shim.material();
    shim.update("m", card(0, 0, 40, 30, 4, 1));
    EXPECT_EQ(shim.inspect("m")["appearance"], "darkAqua");
    // Going back to light shows that the appearance follows every update and does not stick after
    // the first.
    shim.update("m", card(0, 0, 40, 30, 4, 0));
    EXPECT_EQ(shim.inspect("m")["appearance"], "aqua");
}

TEST(WindowShim, RadiusIsClampedToHalfTheShorterSideAndToZero) {
    Shim shim;
    shim.material();
    // Returns the whole mask description, not just the inset it is named after.
    auto topInset = [&](double radius) {
        shim.update("m", card(0, 0, 40, 30, radius));
        return shim.inspect("m")["mask"];
    };
    // Half the shorter side of a 40 × 30 card is 15, so a radius of 50 must give the same corner
    // as 15.
    Json clamped = topInset(50);
    Json fifteen = topInset(15);
    Json ten = topInset(10);
    EXPECT_EQ(clamped["topInset"], fifteen["topInset"]);
    // Without this check, a mask that ignored the radius would pass the comparison above.
    EXPECT_GT(fifteen["topInset"].get<int>(), ten["topInset"].get<int>());
    EXPECT_EQ(clamped["corner"], 0);
    EXPECT_EQ(clamped["centre"], 1);
    // A negative radius counts as 0, so even the corner pixel is opaque.
    Json square = topInset(-3);
    EXPECT_EQ(square["corner"], 1);
    EXPECT_EQ(square["topInset"], 0);
}

TEST(WindowShim, MovingKeepsTheMaskAndResizingMakesANewOne) {
    Shim shim;
    shim.material();
    shim.update("m", card(10, 20, 100, 50, 12));
    Json first = shim.inspect("m")["mask"];
    shim.update("m", card(30, 40, 100, 50, 12));
    // This step changes the dark flag as well as the position; neither is part of the mask's
    // shape.
    shim.update("m", card(50, 60, 100, 50, 12, 1));
    Json moved = shim.inspect("m");
    EXPECT_EQ(moved["mask"]["id"], first["id"]);
    EXPECT_EQ(moved["frame"], Json({50, 60, 100, 50}));
    shim.update("m", card(50, 60, 120, 50, 12));
    EXPECT_NE(shim.inspect("m")["mask"]["id"], first["id"]);
    Json resized = shim.inspect("m")["mask"];
    // Only the radius differs from the previous update, so radius and size are each shown to need
    // a new mask.
    shim.update("m", card(50, 60, 120, 50, 6));
    EXPECT_NE(shim.inspect("m")["mask"]["id"], resized["id"]);
}

TEST(WindowShim, HiddenCardsAnswerTrueAndKeepFrameAndMask) {
    // Every entry spoils one value: visible is 0, the width is 0, the height is negative, or x, y,
    // the width or the radius is not finite. The host turns the texts into the matching doubles.
    const std::vector<Json> hiddenCards{
        card(10, 20, 100, 50, 8, 0, 0), card(10, 20, 0, 50),
        card(10, 20, 100, -5),          {0, 1, "inf", 20, 100, 50, 8},
        {0, 1, 10, "-inf", 100, 50, 8}, {0, 1, 10, 20, "nan", 50, 8},
        {0, 1, 10, 20, 100, 50, "nan"}, {0, 1, 10, 20, 100, 50, "inf"},
    };
    for (const auto& hidden : hiddenCards) {
        Shim shim;
        shim.material();
        // A valid card comes first, so there is a frame and a mask that the hidden one could
        // wrongly replace.
        shim.update("m", card(10, 20, 100, 50));
        Json before = shim.inspect("m");
        // The answer 1 means the material is still attached; being hidden is not a failure.
        EXPECT_EQ(shim.update("m", hidden), 1) << hidden.dump();
        Json after = shim.inspect("m");
        EXPECT_EQ(after["hidden"], true) << hidden.dump();
        EXPECT_EQ(after["frame"], before["frame"]) << hidden.dump();
        EXPECT_EQ(after["mask"], before["mask"]) << hidden.dump();
    }
}

TEST(WindowShim, ASwappedContentViewDetachesTheMaterial) {
    Shim shim;
    shim.material();
    shim.update("m", card(10, 20, 100, 50));
    shim.ask({{"op", "swap"}, {"window", "w"}});
    // The update answers 0 because the content view the material was made for is no longer the
    // window's.
    EXPECT_EQ(shim.update("m", card(10, 20, 100, 50)), 0);
    Json seen = shim.inspect("m");
    // The effect view can still be inspected, so the library keeps it until destroy even though it
    // is in no view.
    EXPECT_EQ(seen["superview"], nullptr);
    EXPECT_EQ(seen["hidden"], true);
    // Destroying a material that is already detached must work too; an error answer or a dead host
    // would fail the test.
    shim.result({{"op", "destroy"}, {"material", "m"}});
}

TEST(WindowShim, AClosedWindowDetachesTheMaterial) {
    Shim shim;
    shim.material();
    shim.update("m", card(10, 20, 100, 50));
    shim.ask({{"op", "close"}, {"window", "w"}});
    // The handle outlives the window, so an update after closing must answer 0 rather than reach
    // for the old window.
    EXPECT_EQ(shim.update("m", card(10, 20, 100, 50)), 0);
    Json seen = shim.inspect("m");
    EXPECT_EQ(seen["superview"], nullptr);
    EXPECT_EQ(seen["hidden"], true);
}

TEST(WindowShim, DestroyRemovesTheMaterial) {
    Shim shim;
    shim.material();
    shim.update("m", card(10, 20, 100, 50));
    // Off the main thread nothing happens.
    shim.result({{"op", "destroy"}, {"material", "m"}, {"thread", "other"}});
    // The view is still in place, so the host has kept the name and the next destroy can use it.
    EXPECT_EQ(shim.inspect("m")["superview"], "content");
    shim.result({{"op", "destroy"}, {"material", "m"}});
    // Goes around ask(), which would count the expected error as a failure.
    Json gone = shim.process().writeLine(R"({"op":"inspect","material":"m"})") ? Json::parse(*shim.process().readLine()) : Json();
    EXPECT_TRUE(gone.contains("error"));
    // The point lies inside the former card, which covered x 10 to 110 and y 20 to 70, so a
    // leftover view would be in the way here.
    EXPECT_EQ(shim.ask({{"op", "hit"}, {"window", "w"}, {"at", {50, 40}}})["view"], "content");
}

TEST(WindowShim, NullAndOtherThreadsDoNothing) {
    Shim shim;
    shim.material();
    EXPECT_EQ(shim.update("m", card(10, 20, 100, 50)), 1);
    EXPECT_EQ(shim.result({{"op", "update"}, {"material", "m"}, {"args", card(30, 40, 10, 10)}, {"thread", "other"}}), 0);
    // The answer 0 alone would not prove that the refused call left the card where it was.
    EXPECT_EQ(shim.inspect("m")["frame"], Json({10, 20, 100, 50}));
    EXPECT_EQ(shim.result({{"op", "update"}, {"material", nullptr}, {"args", card(30, 40, 10, 10)}}), 0);
    shim.result({{"op", "destroy"}, {"material", nullptr}});
    EXPECT_EQ(shim.result({{"op", "hide"}, {"view", nullptr}}), 0);
    EXPECT_EQ(shim.result({{"op", "hide"}, {"view", "v"}, {"thread", "other"}}), 0);
    EXPECT_EQ(shim.result({{"op", "transient"}, {"view", nullptr}}), 0);
    // The host sets the behaviour to 4 on the main thread before the call, so reading 4 back shows
    // that the library changed nothing.
    Json transient = shim.ask({{"op", "transient"}, {"view", "v"}, {"behavior", 4}, {"thread", "other"}});
    EXPECT_EQ(transient["result"], 0);
    EXPECT_EQ(transient["behavior"], 4);
}

TEST(WindowShim, ClicksOnTheMaterialReachTheHostsViews) {
    Shim shim;
    shim.material();
    shim.view("button", "w", {20, 30, 40, 20});
    shim.update("m", card(10, 20, 100, 50));
    // This point is inside both the button and the card.
    EXPECT_EQ(shim.ask({{"op", "hit"}, {"window", "w"}, {"at", {25, 35}}})["view"], "button");
    // This point is inside the card only. Had the material taken the click, the host would answer
    // "other".
    EXPECT_EQ(shim.ask({{"op", "hit"}, {"window", "w"}, {"at", {100, 60}}})["view"], "content");
}

TEST(WindowShim, HitTestingInAnUnflippedContentViewCountsFromTheBottom) {
    Shim shim;
    shim.window("w", false);
    shim.view("low", "w", {0, 0, 100, 50});
    // Here y counts from the bottom, so the view covers the lowest 50 points of 600. The second
    // point, at 580, is near the top and misses it.
    EXPECT_EQ(shim.ask({{"op", "hit"}, {"window", "w"}, {"at", {10, 10}}})["view"], "low");
    EXPECT_EQ(shim.ask({{"op", "hit"}, {"window", "w"}, {"at", {10, 580}}})["view"], "content");
}

TEST(WindowShim, TransientKeepsOnlyTheTransientBitOfTheThree) {
    struct Case {
        unsigned before;
        unsigned after;
    };
    // managed 4, transient 8, stationary 16; 1 and 256 are other bits.
    const std::vector<Case> cases{{4 | 16, 8}, {4 | 16 | 1 | 256, 8 | 1 | 256}, {0, 8}, {8 | 16, 8}};
    // One host serves all cases, because every request sets the behaviour anew before the call.
    Shim shim;
    shim.window("w", true);
    shim.view("v", "w");
    for (const auto& c : cases) {
        Json answer = shim.ask({{"op", "transient"}, {"view", "v"}, {"behavior", c.before}});
        EXPECT_EQ(answer["result"], 1);
        // The three bits are cleared, then 8 is set, and the rest stays: 4 + 16 + 1 + 256 = 277
        // becomes 8 + 1 + 256 = 265.
        EXPECT_EQ(answer["behavior"], c.after) << c.before;
    }
    shim.view("loose", nullptr);
    EXPECT_EQ(shim.result({{"op", "transient"}, {"view", "loose"}}), 0);
}

TEST(WindowShim, RegisteredWindowsHideWhileMissionControlIsOpen) {
    Shim shim;
    shim.window("a", true);
    shim.window("b", true);
    shim.view("va", "a");
    shim.view("vb", "b");
    shim.view("loose", nullptr);
    EXPECT_EQ(shim.result({{"op", "hide"}, {"view", "va"}}), 1);
    // Registering the same window twice is allowed and answers the same.
    EXPECT_EQ(shim.result({{"op", "hide"}, {"view", "va"}}), 1);
    EXPECT_EQ(shim.result({{"op", "hide"}, {"view", "vb"}}), 1);
    EXPECT_EQ(shim.result({{"op", "hide"}, {"view", "loose"}}), 0);

    // Positions do not matter, only a screen's size.
    shim.addWindow(dockPid, 900, 18, {300, 200, 1440, 900});
    EXPECT_EQ(shim.ask({{"op", "alpha"}, {"window", "a"}})["alpha"], 1) << "no check before a space change";
    // The space change is what makes the shim look at the desktop, and both registered windows
    // must react to it.
    shim.ask({{"op", "space"}});
    EXPECT_EQ(shim.ask({{"op", "alpha"}, {"window", "a"}})["alpha"], 0);
    EXPECT_EQ(shim.ask({{"op", "alpha"}, {"window", "b"}})["alpha"], 0);

    // A window registered while it is open keeps its alpha until the next check.
    shim.window("c", true);
    shim.view("vc", "c");
    shim.result({{"op", "hide"}, {"view", "vc"}});
    // The first 0.1 seconds must pass without a check; the next one has to come within the 0.25
    // seconds that follow.
    shim.ask({{"op", "run"}, {"seconds", 0.1}});
    EXPECT_EQ(shim.ask({{"op", "alpha"}, {"window", "c"}})["alpha"], 1);
    shim.ask({{"op", "run"}, {"seconds", 0.25}});
    EXPECT_EQ(shim.ask({{"op", "alpha"}, {"window", "c"}})["alpha"], 0);

    // No space change is announced this time, so the windows can only come back through the
    // repeated check that runs while they are hidden.
    shim.ask({{"op", "desktop"}, {"remove", 900}});
    shim.ask({{"op", "run"}, {"seconds", 0.3}});
    for (const char* name : {"a", "b", "c"}) EXPECT_EQ(shim.ask({{"op", "alpha"}, {"window", name}})["alpha"], 1) << name;
    // A closed window leaves the table by itself.
    shim.ask({{"op", "close"}, {"window", "b"}});
    // A second opening, under another window number, makes the shim go through its table again
    // after one of its windows has been destroyed.
    shim.addWindow(dockPid, 800, 18, {0, 0, 1440, 900});
    shim.ask({{"op", "space"}});
    EXPECT_EQ(shim.ask({{"op", "alpha"}, {"window", "a"}})["alpha"], 0);
}

TEST(WindowShim, OnlyADockWindowAtLayer18ThatFillsAScreenCounts) {
    struct Case {
        int pid;
        int layer;
        Json bounds;
        double alpha;
    };
    // Only the second case hides the window: its sides are half a point off, while the first is
    // two points short. The last two fill the screen exactly but have the wrong layer or the wrong
    // owner.
    const std::vector<Case> cases{
        {dockPid, 18, {0, 0, 1438, 898}, 1},     // two points short of the screen
        {dockPid, 18, {0, 0, 1439.5, 900.5}, 0}, // within a point
        {dockPid, 20, {0, 0, 1440, 900}, 1},
        {settingsPid, 18, {0, 0, 1440, 900}, 1},
    };
    for (const auto& c : cases) {
        Shim shim;
        shim.window("w", true);
        shim.view("v", "w");
        shim.result({{"op", "hide"}, {"view", "v"}});
        shim.addWindow(c.pid, 900, c.layer, c.bounds);
        shim.ask({{"op", "space"}});
        EXPECT_EQ(shim.ask({{"op", "alpha"}, {"window", "w"}})["alpha"], c.alpha) << c.bounds.dump() << " layer " << c.layer;
    }
}

TEST(WindowShim, WithoutADockMissionControlCountsAsClosed) {
    Json desktop = machine(false);
    // The name and pid are the Dock's but the bundle id is not, so the test fails if the shim goes
    // by either of the first two.
    desktop["apps"].push_back({{"pid", dockPid}, {"name", "Dock"}, {"bundleId", "com.example.notdock"}});
    Shim shim(desktop);
    shim.window("w", true);
    shim.view("v", "w");
    shim.result({{"op", "hide"}, {"view", "v"}});
    shim.addWindow(dockPid, 900, 18, {0, 0, 1440, 900});
    shim.ask({{"op", "space"}});
    EXPECT_EQ(shim.ask({{"op", "alpha"}, {"window", "w"}})["alpha"], 1);
}

TEST(WindowShim, SettingsFrameIsTheLargestSystemSettingsWindow) {
    Shim shim;
    Json none = shim.ask({{"op", "settings"}});
    EXPECT_EQ(none["result"], 0);
    // The -1 values are the host's own, so the library has written nothing.
    EXPECT_EQ(none["record"], Json({-1, -1, -1, -1, -1}));

    shim.addWindow(settingsPid, 40, 0, {5, 6, 300, 500});
    EXPECT_EQ(shim.ask({{"op", "settings"}})["record"], Json({-1, -1, -1, -1, -1})) << "narrower than 320";
    // By area the second window wins, with 700000 against 480000. The two added after it are
    // larger still and would win if the layer or the owner were ignored.
    shim.addWindow(settingsPid, 41, 0, {10, 20, 800, 600});
    shim.addWindow(settingsPid, 42, 0, {30, 40, 1000, 700});
    shim.addWindow(settingsPid, 43, 3, {0, 0, 1200, 800}); // not the normal layer
    shim.addWindow(dockPid, 44, 0, {0, 0, 1300, 850});     // not System Settings
    Json found = shim.ask({{"op", "settings"}});
    EXPECT_EQ(found["result"], 1);
    // The record holds x, y, width and height, then the window's number.
    EXPECT_EQ(found["record"], Json({30, 40, 1000, 700, 42}));
    // It may be asked from any thread.
    EXPECT_EQ(shim.ask({{"op", "settings"}, {"thread", "other"}})["record"], Json({30, 40, 1000, 700, 42}));
}

TEST(WindowShim, EqualSettingsWindowsGiveTheFrontOne) {
    Shim shim;
    // Both windows cover 480000 square points, so only their order can decide, and the later one
    // is in front.
    shim.addWindow(settingsPid, 50, 0, {0, 0, 800, 600});
    shim.addWindow(settingsPid, 51, 0, {100, 100, 600, 800}); // added in front
    EXPECT_EQ(shim.ask({{"op", "settings"}})["record"], Json({100, 100, 600, 800, 51}));
}

TEST(WindowShim, SettingsFrameWithoutSystemSettingsRunning) {
    Json desktop = machine();
    // machine() lists the Dock first, so index 1 is System Settings. The window added below then
    // has a pid that no listed application owns.
    desktop["apps"].erase(1);
    Shim shim(desktop);
    shim.addWindow(settingsPid, 60, 0, {0, 0, 800, 600});
    EXPECT_EQ(shim.ask({{"op", "settings"}})["result"], 0);
}

} // namespace
