// Black-box tests of the input actions of "act": the built program driven over its
// pipes against a described desktop; the posted events are read from the state file.
#include "platform/core/Json.h"
#include "platform/desktop/DescriptionLoader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::TempDir;

namespace {

std::string fixturePath() { return std::string(VESK_SOURCE_DIR) + "/tests/fixtures/desktop/act-desktop.json"; }

// The executor with the fixture (changed by `edit`) and a state file beside it.
class Executor {
public:
    // edit receives the parsed fixture before it is written out, so a test can change the desktop
    // without a fixture file of its own. The description must be on disk before the child starts,
    // because the child is only given its path.
    explicit Executor(const std::function<void(Json&)>& edit = {}) {
        Json description = Json::parse(vesk::test::readFile(fixturePath()));
        if (edit) edit(description);
        vesk::test::writeFile(dir_ / "desktop.json", description.dump());
        child_ = std::make_unique<ChildProcess>(
            programPath("hands-executor"), std::vector<std::string>{},
            // A home and a trash of the test's own, so a trash never touches the real one.
            ChildProcess::Options{{"VESK_DESKTOP=" + (dir_ / "desktop.json"), "VESK_DESKTOP_STATE=" + state(),
                                   "HOME=" + (dir_ / "home"), "XDG_DATA_HOME=" + (dir_ / "data")},
                                  ""});
    }
    // Closing standard input is what asks the executor to stop, so every test also checks that it
    // then exits with 0.
    ~Executor() {
        child_->closeStdin();
        EXPECT_EQ(child_->wait(30), 0);
    }

    Json act(const Json& action) { return call("act", {{"action", action}}); }
    // Takes the next line as the reply to this request, and every request has the id "a". That
    // holds only while no other reply is outstanding. Without a reply the test is marked as failed
    // and a null value is returned.
    Json call(const std::string& method, const Json& params) {
        Json request = {{"version", 1}, {"id", "a"}, {"method", method}, {"params", params}};
        EXPECT_TRUE(child_->writeLine(request.dump()));
        auto text = child_->readLine(30);
        EXPECT_TRUE(text) << "no reply to " << request.dump();
        return text ? Json::parse(*text) : Json();
    }
    // The events posted so far, each as the state file writes it.
    ChildProcess& child() { return *child_; }
    // The accessibility actions performed so far.
    Json effects() const {
        // Empty text means that nothing has been recorded yet; parsing it would throw.
        std::string text = vesk::test::readFile(state());
        return text.empty() ? Json::array() : Json::parse(text).value("effects", Json::array());
    }
    Json events() const {
        // Nothing changed, nothing written.
        std::string text = vesk::test::readFile(state());
        if (text.empty()) return Json::array();
        Json written = Json::parse(text);
        return written.value("events", Json::array());
    }
    std::string state() const { return dir_ / "state.json"; }
    // Writes a file into the test's own directory and returns its full path, ready to be named in
    // a request.
    std::string file(const std::string& name, const std::string& text) const {
        vesk::test::writeFile(dir_ / name, text);
        return dir_ / name;
    }

private:
    // Declared before the child, so it is destroyed after it and the directory outlasts the
    // process object that uses it.
    TempDir dir_;
    std::unique_ptr<ChildProcess> child_;
};

// The entire result of an action that succeeded, which repeats the action's type; the tests
// compare it as a whole.
Json posted(const std::string& type) { return {{"type", type}, {"status", "posted"}}; }

// Reduces a reply to a pair of code and message. A reply without an error gives two empty strings,
// so a refusal that did not happen shows up as a failed comparison and not as an exception.
Json failure(const Json& reply) {
    Json error = reply.value("error", Json::object());
    return {error.value("code", ""), error.value("message", "")};
}

// As the tests below use the types, 5 moves the pointer, 1 and 2 press and release the left
// button, 3 and 4 the right one, and 6 drags. Numbers in Json compare by value, so 1000.0 here
// equals 1000 in the file.
Json mouseEvent(int type, double x, double y, int clickState, int button = 0) {
    // In the order the state file writes the keys.
    Json event = {{"type", type}, {"x", x}, {"y", y}};
    // The left button is 0 and its key is left out, so an event that did carry the key would not
    // compare equal.
    if (button) event["button"] = button;
    event["clickState"] = clickState;
    return event;
}

// Types 10 and 11 are a key going down and up, and 12 is a modifier changing. A zero key code or
// zero flags leaves its key out: keyEvent(11, 0, 0x120000) has flags but no keyCode, and
// keyEvent(12, 56, 0) the reverse.
Json keyEvent(int type, int keyCode, std::uint64_t flags) {
    Json event = {{"type", type}, {"x", 0}, {"y", 0}};
    if (keyCode) event["keyCode"] = keyCode;
    if (flags) event["flags"] = flags;
    return event;
}

} // namespace

// One executor takes all the cases in turn, so a refusal must also leave it able to answer the
// next request. The single look at the events at the end covers every case.
TEST(ActProgram, BadActionsAreRefusedBeforeAnythingIsPosted) {
    struct Case {
        Json action;
        Json expected;
    };
    // Each action is expected to fail on one rule, with the exact code and message. "Click" shows
    // that type names are case-sensitive, and the key case with code 53 shows a well-formed
    // request refused under a code of its own.
    const std::vector<Case> cases = {
        {{{"type", "click"}, {"x", 10}, {"y", 20}, {"count", 3}}, {"invalid_request", "Invalid count"}},
        {{{"type", "click"}, {"x", 10}, {"y", 20}, {"button", "middle"}}, {"invalid_request", "Invalid button"}},
        {{{"type", "Click"}}, {"invalid_request", "Unknown action type"}},
        {{{"type", "scroll"}, {"deltaX", 0}, {"deltaY", 1}, {"extra", 1}}, {"invalid_request", "Unknown field"}},
        {{{"type", "drag"}, {"from", {{"x", 1}, {"y", 1}}}, {"to", {{"x", 2}, {"y", 2}}}, {"durationMs", -1}},
         {"invalid_request", "durationMs must not be negative"}},
        {{{"type", "key"}, {"keyCode", 4}, {"modifiers", "command"}}, {"invalid_request", "Invalid modifiers"}},
        {{{"type", "key"}, {"keyCode", 4}, {"modifiers", {"hyper"}}}, {"invalid_request", "Unknown modifier"}},
        {{{"type", "key"}, {"keyCode", 128}}, {"invalid_request", "Invalid keyCode"}},
        {{{"type", "key"}, {"keyCode", 53}, {"modifiers", {"command", "option"}}},
         {"force_quit_refused", "Refused: ⌥⌘⎋ is Force Quit. Vesk never force-quits apps or kills processes"}},
        {{{"type", "move"}, {"x", 1}, {"y", 1}, {"expectedObservationId", "nothing-kept"}},
         {"stale_target", "Observe again; the foreground application changed"}},
        {{{"type", "scroll"}, {"deltaX", 0}, {"deltaY", 1}, {"at", {{"x", 1}}}}, {"invalid_request", "Invalid y"}},
    };
    Executor executor;
    for (const auto& c : cases) EXPECT_EQ(failure(executor.act(c.action)), c.expected) << c.action.dump();
    EXPECT_EQ(executor.events(), Json::array());
}

// Every point an action can post lies within a million points of the origin, where the
// desktop keeps its pointer, so the state file written after it loads again.
TEST(ActProgram, PointsFarOffEveryDisplayAreRefusedAndTheStateFileLoadsAgain) {
    auto at = [](double x, double y) { return Json{{"x", x}, {"y", y}}; };
    struct Case {
        Json action;
        std::string message;
    };
    std::vector<Case> cases;
    // Four values in five actions make twenty refusals. 1000000.5 lies just past the limit, and
    // 1e308 is close to the largest double. In the scroll both coordinates are bad and the message
    // names x.
    for (double far : {1e308, -1e308, 1000000.5, -1e7}) {
        cases.push_back({{{"type", "click"}, {"x", far}, {"y", 20}}, "Invalid x"});
        cases.push_back({{{"type", "move"}, {"x", 10}, {"y", far}}, "Invalid y"});
        cases.push_back({{{"type", "drag"}, {"from", at(far, 1)}, {"to", at(2, 2)}, {"durationMs", 0}}, "Invalid x"});
        cases.push_back({{{"type", "drag"}, {"from", at(1, 1)}, {"to", at(2, far)}, {"durationMs", 0}}, "Invalid y"});
        cases.push_back({{{"type", "scroll"}, {"deltaX", 0}, {"deltaY", 1}, {"at", at(far, far)}}, "Invalid x"});
    }
    Executor executor;
    for (const auto& c : cases)
        EXPECT_EQ(failure(executor.act(c.action)), Json({"invalid_request", c.message})) << c.action.dump();
    EXPECT_EQ(executor.events(), Json::array());

    // The limit itself is allowed with either sign, and so is a fraction just inside it.
    const std::vector<Json> edges = {
        {{"type", "click"}, {"x", 1000000}, {"y", -1000000}},
        {{"type", "drag"}, {"from", at(-1000000, 1000000)}, {"to", at(1000000, 1000000)}, {"durationMs", 0}},
        {{"type", "move"}, {"x", -1000000}, {"y", -999999.5}},
    };
    for (const Json& action : edges) {
        EXPECT_EQ(executor.act(action)["result"], posted(action["type"])) << action.dump();
        // The state file is loaded after each action, not only at the end, so a point the loader
        // refuses is reported beside the action that wrote it.
        auto loaded = platform::desktop::loadDescriptionFile(executor.state());
        auto* error = std::get_if<platform::desktop::DescriptionError>(&loaded);
        EXPECT_FALSE(error) << action.dump() << ": " << (error ? error->message() : "");
    }
    // The last action was the move, so the pointer must come back with its half point intact.
    auto loaded = platform::desktop::loadDescriptionFile(executor.state());
    ASSERT_TRUE(std::holds_alternative<platform::desktop::DesktopModel>(loaded));
    EXPECT_EQ(std::get<platform::desktop::DesktopModel>(loaded).pointer.y, -999999.5);
}

// The pointer moves once, then each click is a press and a release: 1 + 2 * 2 = 5 events. The
// click state rises from 1 to 2 with the second pair, which is what makes it a double click and
// not two single ones.
TEST(ActProgram, ADoubleClickOverBareDesktopPostsTwoClicks) {
    Executor executor;
    EXPECT_EQ(executor.act({{"type", "click"}, {"x", 1000}, {"y", 700}, {"count", 2}})["result"], posted("click"));
    EXPECT_EQ(executor.events(),
              Json::array({mouseEvent(5, 1000, 700, 1), mouseEvent(1, 1000, 700, 1), mouseEvent(2, 1000, 700, 1),
                           mouseEvent(1, 1000, 700, 2), mouseEvent(2, 1000, 700, 2)}));
}

// The move before the click carries no button; only the press and the release do.
TEST(ActProgram, ARightClickUsesTheRightButton) {
    Executor executor;
    EXPECT_EQ(executor.act({{"type", "click"}, {"x", 1000}, {"y", 700}, {"button", "right"}})["result"], posted("click"));
    EXPECT_EQ(executor.events(),
              Json::array({mouseEvent(5, 1000, 700, 1), mouseEvent(3, 1000, 700, 1, 1), mouseEvent(4, 1000, 700, 1, 1)}));
}

TEST(ActProgram, AClickOnAWindowOfTheExecutorsOwnFolderIsRefused) {
    char real[PATH_MAX];
    // The folder is resolved to its real path, so the executable given to the second application
    // below contains no symbolic links.
    ASSERT_TRUE(realpath(programPath("").c_str(), real));
    Executor executor([&](Json& d) { d["apps"][1]["executable"] = std::string(real) + "/vesk-helper"; });
    Json reply = executor.act({{"type", "click"}, {"x", 900}, {"y", 200}});
    EXPECT_EQ(failure(reply)[0], "vesk_window");
    // A pointer move before the refusal is accepted, but a press is not. The loop also passes when
    // nothing was posted.
    for (const Json& event : executor.events()) EXPECT_EQ(event["type"], 5) << "only the pointer moved";
}

// Shift is named twice but pressed once. The flags build up and fall back with the keys held:
// 0x20000 for shift, 0x120000 once command joins, 0x20000 after command is released and none after
// shift. The key itself goes down and up while both are held.
TEST(ActProgram, AKeyHoldsItsModifiersAndLetsThemGoInReverse) {
    Executor executor;
    EXPECT_EQ(executor.act({{"type", "key"}, {"keyCode", 0}, {"modifiers", {"shift", "command", "shift"}}})["result"],
              posted("key"));
    EXPECT_EQ(executor.events(), Json::array({keyEvent(12, 56, 0x20000), keyEvent(12, 55, 0x120000), keyEvent(10, 0, 0x120000),
                                              keyEvent(11, 0, 0x120000), keyEvent(12, 55, 0x20000), keyEvent(12, 56, 0)}));
}

TEST(ActProgram, TypingPostsOneKeyPairPerScalar) {
    Executor executor;
    // An emoji outside the basic plane, then e and a combining accent: three scalars.
    std::string text = "\xF0\x9F\x98\x80"
                       "e\xCC\x81";
    EXPECT_EQ(executor.act({{"type", "type"}, {"text", text}})["result"], posted("type"));
    Json events = executor.events();
    ASSERT_EQ(events.size(), 6u);
    std::vector<std::string> typed;
    // Even positions are keys going down and odd ones the same keys going up, so three scalars
    // give six events. The text is collected from the downs alone, and no event may name a key
    // code or flags.
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i]["type"], i % 2 == 0 ? 10 : 11);
        EXPECT_FALSE(events[i].contains("keyCode"));
        EXPECT_FALSE(events[i].contains("flags"));
        if (i % 2 == 0) typed.push_back(events[i]["text"]);
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"\xF0\x9F\x98\x80", "e", "\xCC\x81"}));

    // Empty text succeeds and posts nothing. The state file keeps earlier events, so the count
    // stays at six and does not drop to zero.
    EXPECT_EQ(executor.act({{"type", "type"}, {"text", ""}})["result"], posted("type"));
    EXPECT_EQ(executor.events().size(), 6u);
}

// With no "at" the scroll goes to (300, 250), the middle of the focused window, and the pointer is
// moved there first. The wheels list the vertical delta before the horizontal one, so a deltaY of
// -120 comes out as {-120, 0}.
TEST(ActProgram, AScrollPostsOnePixelEventAtTheFocusedWindowsCentre) {
    Executor executor;
    EXPECT_EQ(executor.act({{"type", "scroll"}, {"deltaX", 0}, {"deltaY", -120}})["result"], posted("scroll"));
    Json events = executor.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], mouseEvent(5, 300, 250, 1));
    EXPECT_EQ(events[1], (Json{{"type", 22}, {"x", 300}, {"y", 250}, {"wheels", {-120, 0}}}));
}

TEST(ActProgram, AScrollWithoutAFocusedWindowNeedsAPoint) {
    // Taking away the first application's windows leaves nothing focused to aim at. The window
    // order is cut down to match.
    Executor executor([](Json& d) {
        d["apps"][0]["windows"] = Json::array();
        d["windowOrder"] = {202};
    });
    EXPECT_EQ(failure(executor.act({{"type", "scroll"}, {"deltaX", 0}, {"deltaY", 5}})),
              (Json{"action_failed", "Focused window geometry unavailable; specify scroll at"}));
    // The same desktop accepts a scroll once the point is given, so the refusal above came from
    // the missing point alone.
    EXPECT_EQ(executor.act({{"type", "scroll"}, {"deltaX", 3}, {"deltaY", 5}, {"at", {{"x", 10}, {"y", 10}}}})["result"],
              posted("scroll"));
}

// With no time to fill there are no points in between: a single drag event jumps from (150, 150)
// to (350, 250), where the button is released.
TEST(ActProgram, ADragOfNoDurationPressesDragsOnceAndReleases) {
    Executor executor;
    EXPECT_EQ(executor.act({{"type", "drag"},
                            {"from", {{"x", 150}, {"y", 150}}},
                            {"to", {{"x", 350}, {"y", 250}}},
                            {"durationMs", 0}})["result"],
              posted("drag"));
    EXPECT_EQ(executor.events(), Json::array({mouseEvent(5, 150, 150, 1), mouseEvent(1, 150, 150, 1), mouseEvent(6, 350, 250, 1),
                                              mouseEvent(2, 350, 250, 1)}));
}

// The half point must come through unrounded.
TEST(ActProgram, AMovePostsOnePointerEvent) {
    Executor executor;
    EXPECT_EQ(executor.act({{"type", "move"}, {"x", 12.5}, {"y", 40}})["result"], posted("move"));
    EXPECT_EQ(executor.events(), Json::array({mouseEvent(5, 12.5, 40, 1)}));
}

namespace {

// The id "observe" gave the element with this label.
std::string observedId(const Json& observation, const std::string& label) {
    // The first element with the label wins, so a label used here should be unique in the fixture.
    // If none matches, the test is marked as failed but goes on with an empty id.
    for (const Json& element : observation["elements"])
        if (element.value("label", "") == label) return element["id"];
    ADD_FAILURE() << "no element labelled " << label << " in " << observation.dump();
    return "";
}

} // namespace

// A refused press must leave the observation usable: the click after it sends the same two ids and
// succeeds. Only that click uses them up, as its repetition at the end shows.
TEST(ActProgram, PressingAStaticTextFailsAndKeepsTheObservation) {
    Executor executor;
    Json observation = executor.call("observe", Json::object())["result"];
    std::string id = observation["observationId"];
    Json onText = {{"observationId", id}, {"targetId", observedId(observation, "Today")}};

    // The press and the click are copies of one action and differ only in their type, so the
    // different outcomes cannot come from the ids.
    Json press = onText;
    press["type"] = "press_target";
    EXPECT_EQ(failure(executor.act(press)), (Json{"unsupported_operation", "Target does not expose AXPress"}));
    EXPECT_EQ(executor.events(), Json::array());

    Json click = onText;
    click["type"] = "click_target";
    EXPECT_EQ(executor.act(click)["result"], posted("click_target"));
    EXPECT_EQ(executor.events(),
              Json::array({mouseEvent(5, 220, 140, 1), mouseEvent(1, 220, 140, 1), mouseEvent(2, 220, 140, 1)}));

    // The click forgot the observation.
    EXPECT_EQ(failure(executor.act(click)), (Json{"stale_target", "Observe again; the target or focused window changed"}));
}

// The press goes through the accessibility interface, so it shows up among the effects and posts
// no mouse event. The expected observation id matches the current one here and must not get in the
// way.
TEST(ActProgram, PressingAButtonPerformsItsPressWithoutEvents) {
    Executor executor;
    Json observation = executor.call("observe", Json::object())["result"];
    Json press = {{"type", "press_target"},
                  {"observationId", observation["observationId"]},
                  {"targetId", observedId(observation, "OK")},
                  {"expectedObservationId", observation["observationId"]}};
    EXPECT_EQ(executor.act(press)["result"], posted("press_target"));
    EXPECT_EQ(executor.events(), Json::array());
    Json effects = executor.effects();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]["effect"], "AXPress");
    EXPECT_EQ(effects[0]["pid"], 5000700);
}

// The ids are wrong one at a time: first an unknown target in the current observation, then a real
// target under an unknown observation. Both get the same answer, and neither posts anything.
TEST(ActProgram, ATargetThatChangedIsStale) {
    Executor executor;
    Json observation = executor.call("observe", Json::object())["result"];
    Json click = {{"type", "click_target"}, {"observationId", observation["observationId"]}, {"targetId", "nothing"}};
    EXPECT_EQ(failure(executor.act(click)), (Json{"stale_target", "Observe again; the target or focused window changed"}));
    click["observationId"] = "other";
    click["targetId"] = observedId(observation, "OK");
    EXPECT_EQ(failure(executor.act(click)), (Json{"stale_target", "Observe again; the target or focused window changed"}));
    EXPECT_EQ(executor.events(), Json::array());
}

TEST(ActProgram, BothTrashesForgetTheObservation) {
    Executor executor;
    struct Case {
        std::string method;
        std::function<Json(const std::string& path)> params;
    };
    // The same trash is requested by two routes, as an action of "act" and as a files operation of
    // "hands". Both have to drop the observation.
    const std::vector<Case> cases = {
        {"act",
         [](const std::string& path) {
             return Json{{"action", {{"type", "trash"}, {"paths", {path}}}}};
         }},
        {"hands",
         [](const std::string& path) {
             return Json{{"op", "files"}, {"files", {{"op", "trash"}, {"paths", {path}}}}};
         }},
    };
    for (const auto& c : cases) {
        // Each round observes again, because the trash in the round before has ended the previous
        // observation.
        Json observation = executor.call("observe", Json::object())["result"];
        std::string path = executor.file("note-" + c.method + ".txt", "words");
        Json trashed = executor.call(c.method, c.params(path));
        // The trash must really have succeeded; otherwise the stale answer below would say nothing
        // about its effect.
        ASSERT_TRUE(trashed.contains("result")) << trashed.dump();
        Json click = {{"type", "click_target"},
                      {"observationId", observation["observationId"]},
                      {"targetId", observedId(observation, "OK")}};
        EXPECT_EQ(failure(executor.act(click)), (Json{"stale_target", "Observe again; the target or focused window changed"}))
            << c.method;
    }
    EXPECT_EQ(executor.events(), Json::array());
}

TEST(ActProgram, ActivateBringsAnInstalledApplicationToTheFront) {
    Executor executor([](Json& d) {
        // A path is what lets the helper, already running, count as installed. Mail is added only
        // to the installed list, so activating it goes by that entry.
        d["apps"][1]["path"] = "/Applications/Helper.app";
        d["installed"] = Json::array({{{"bundleId", "com.example.mail"}, {"name", "Mail"}, {"path", "/Applications/Mail.app"}}});
    });
    // A running application without a bundle is not installed either.
    for (const char* bundleId : {"com.example.none", "com.example.notes"})
        EXPECT_EQ(failure(executor.act({{"type", "activate"}, {"bundleId", bundleId}})),
                  (Json{"action_failed", "Application is not installed"}));
    // An expected observation id is read but not compared.
    EXPECT_EQ(
        executor.act({{"type", "activate"}, {"bundleId", "com.example.helper"}, {"expectedObservationId", "old"}})["result"],
        posted("activate"));
    EXPECT_EQ(executor.act({{"type", "activate"}, {"bundleId", "com.example.mail"}})["result"], posted("activate"));
    // The reply says only that the request was posted, so the state file is read to see that the
    // application is really among the running ones.
    Json written = Json::parse(vesk::test::readFile(executor.state()));
    bool running = false;
    for (const Json& app : written["apps"]) running = running || app.value("bundleId", "") == "com.example.mail";
    EXPECT_TRUE(running);
}

TEST(ActProgram, ACancelWhileAnApplicationOpensEndsTheWaitButNotTheOpen) {
    Executor executor([](Json& d) {
        // The launch delay of eight seconds leaves a wide window in which the cancel can arrive
        // while the activation is still waiting.
        d["installed"] = Json::array(
            {{{"bundleId", "com.example.slow"}, {"name", "Slow"}, {"path", "/Applications/Slow.app"}, {"launchDelay", 8}}});
    });
    // One answered request first, so that the half second below starts from a running
    // executor and not from one a loaded machine is still starting.
    EXPECT_EQ(failure(executor.act({{"type", "Click"}}))[0], "invalid_request");
    // The requests are written by hand because call would block on the activate reply, and the
    // cancel has to be sent before that reply comes.
    ChildProcess& child = executor.child();
    Json request = {{"version", 1},
                    {"id", "a"},
                    {"method", "act"},
                    {"params", {{"action", {{"type", "activate"}, {"bundleId", "com.example.slow"}}}}}};
    ASSERT_TRUE(child.writeLine(request.dump()));
    // Well inside the launch, so that the cancel meets the wait and not the request's
    // first check: the launch lasts long enough that a slow machine still lands there.
    usleep(500000);
    ASSERT_TRUE(child.writeLine(R"({"version":1,"id":"c","method":"cancel","params":{}})"));
    Json activate;
    // Two replies are due, one for each request, and the test does not depend on their order. The
    // id tells which one belongs to the activation.
    for (int i = 0; i < 2; ++i) {
        auto line = child.readLine(30);
        ASSERT_TRUE(line);
        Json reply = Json::parse(*line);
        if (reply["id"] == "a") activate = reply;
    }
    EXPECT_EQ(failure(activate), (Json{"cancelled", "Computer action cancelled"}));

    // The launch goes on and the application comes to the front; the test waits for
    // that outcome, with a deadline far beyond the launch's eight seconds.
    bool running = false;
    // 1200 rounds with a pause of 50 milliseconds allow at least 60 seconds, and the loop stops as
    // soon as the application appears.
    for (int i = 0; i < 1200 && !running; ++i) {
        std::string text = vesk::test::readFile(executor.state());
        // The state file may still be empty at this point, which counts as no applications yet and
        // leads to another round.
        Json written = text.empty() ? Json::object() : Json::parse(text);
        for (const Json& app : written.value("apps", Json::array()))
            running = running || app.value("bundleId", "") == "com.example.slow";
        if (!running) usleep(50000);
    }
    EXPECT_TRUE(running);
}
