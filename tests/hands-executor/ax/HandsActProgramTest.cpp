// Black-box tests of the hands operations "act", "menu", "type" and "key": the built
// program driven over its pipes against a described desktop; what it did to the
// apps is read from the state file.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::TempDir;

namespace {

class Executor {
public:
    explicit Executor(const std::function<void(Json&)>& edit = {}) {
        Json description =
            Json::parse(vesk::test::readFile(std::string(VESK_SOURCE_DIR) + "/tests/fixtures/desktop/hands-act.json"));
        if (edit) edit(description);
        vesk::test::writeFile(dir_ / "desktop.json", description.dump());
        child_ = std::make_unique<ChildProcess>(
            programPath("hands-executor"), std::vector<std::string>{},
            ChildProcess::Options{{"VESK_DESKTOP=" + (dir_ / "desktop.json"), "VESK_DESKTOP_STATE=" + (dir_ / "state.json")},
                                  ""});
    }
    ~Executor() {
        child_->closeStdin();
        EXPECT_EQ(child_->wait(30), 0);
    }

    Json hands(const std::string& op, Json params) {
        params["op"] = op;
        if (!params.contains("app")) params["app"] = {{"pid", 5000700}};
        Json request = {{"version", 1}, {"id", "h"}, {"method", "hands"}, {"params", params}};
        EXPECT_TRUE(child_->writeLine(request.dump()));
        auto text = child_->readLine(30);
        EXPECT_TRUE(text) << "no reply to " << request.dump();
        return text ? Json::parse(*text) : Json();
    }
    Json act(const Json& action, Json params = Json::object()) {
        params["action"] = action;
        return hands("act", params);
    }
    Json state(const char* key) const {
        std::string text = vesk::test::readFile(dir_ / "state.json");
        return text.empty() ? Json::array() : Json::parse(text).value(key, Json::array());
    }
    std::vector<std::string> effects() const {
        std::vector<std::string> done;
        for (const Json& effect : state("effects"))
            done.push_back(effect["element"].get<std::string>() + " " + effect["effect"].get<std::string>());
        return done;
    }

private:
    TempDir dir_;
    std::unique_ptr<ChildProcess> child_;
};

Json failure(const Json& reply) {
    Json error = reply.value("error", Json::object());
    return {error.value("code", ""), error.value("message", "")};
}

std::string idOf(const Json& look, const std::string& label, const std::string& role) {
    for (const Json& element : look["elements"])
        if (element["label"] == label && element["role"] == role) return element["id"];
    return "";
}

} // namespace

TEST(HandsActProgram, APressByTheIdOfALookLandsOnThatElement) {
    Executor executor;
    Json look = executor.hands("look", {{"options", false}})["result"];
    std::string save = idOf(look, "Save", "AXButton");
    ASSERT_FALSE(save.empty());
    Json reply = executor.act({{"do", "press"}, {"id", save}}, {{"snapshotId", look["snapshotId"]}});
    EXPECT_EQ(reply["result"], Json::parse(R"({"ok":true,"target":{"role":"AXButton","label":"Save",
                                                "frame":{"x":120,"y":120,"width":80,"height":24}}})"));
    EXPECT_EQ(executor.effects(), std::vector<std::string>{"save AXPress"});

    EXPECT_EQ(failure(executor.act({{"do", "press"}, {"id", save}})),
              (Json{"invalid_request", "An element id needs the snapshotId of the look that printed it"}));
    EXPECT_EQ(failure(executor.act({{"do", "press"}, {"id", save}, {"label", "Save"}}, {{"snapshotId", look["snapshotId"]}})),
              (Json{"invalid_request", "action takes exactly one of id or label"}));
    // A look of another app does not count.
    EXPECT_EQ(failure(executor.act({{"do", "press"}, {"id", save}}, {{"snapshotId", "other"}})),
              (Json{"stale_target", "The look that snapshotId names is gone; nothing was done, look again"}));
    EXPECT_EQ(executor.effects().size(), 1u);
}

TEST(HandsActProgram, AnElementThatChangedAnswersWithAFreshLook) {
    Executor executor;
    Json look = executor.hands("look", {{"options", false}})["result"];
    std::string name = idOf(look, "Name", "AXTextField");
    // Setting the text changes nothing of the field's label, so its id stays good.
    Json set = executor.act({{"do", "set"}, {"id", name}, {"text", "Ann"}}, {{"snapshotId", look["snapshotId"]}});
    EXPECT_EQ(set["result"]["ok"], true);
    EXPECT_EQ(set["result"]["value"], "Ann");
    // The same id with another role is refused with a look whose ids work at once.
    Json stale = executor.act({{"do", "press"}, {"id", name}, {"role", "AXButton"}}, {{"snapshotId", look["snapshotId"]}});
    EXPECT_EQ(failure(stale),
              (Json{"stale_target", "That element changed since the look that printed it; here is a fresh look"}));
    Json fresh = stale["error"]["look"];
    ASSERT_TRUE(fresh.contains("snapshotId"));
    EXPECT_NE(fresh["snapshotId"], look["snapshotId"]);
    std::string save = idOf(fresh, "Save", "AXButton");
    EXPECT_EQ(executor.act({{"do", "press"}, {"id", save}}, {{"snapshotId", fresh["snapshotId"]}})["result"]["ok"], true);
}

TEST(HandsActProgram, ALabelNamesOneElementAndNeverPlainTextOnItsOwn) {
    Executor executor;
    // "Save" is both a button and a caption: the button is meant.
    EXPECT_EQ(executor.act({{"do", "press"}, {"label", "Save"}})["result"]["target"]["role"], "AXButton");
    EXPECT_EQ(executor.act({{"do", "press"}, {"label", "save"}})["error"]["code"], "target_not_found");
    EXPECT_EQ(executor.act({{"do", "press"}, {"label", "Save "}})["error"]["message"],
              "No element has exactly that label; here is a fresh look");
    EXPECT_EQ(failure(executor.act({{"do", "press"}, {"label", "Off"}})), (Json{"target_disabled", "Target is disabled"}));
    EXPECT_EQ(executor.effects(), std::vector<std::string>{"save AXPress"});
}

TEST(HandsActProgram, AToggleSwitchesOnlyWhenTheStateDiffers) {
    Executor executor;
    Json on = executor.act({{"do", "toggle"}, {"label", "Bold"}})["result"];
    EXPECT_EQ(on["ok"], true);
    EXPECT_EQ(on["value"], 1);
    Json again = executor.act({{"do", "toggle"}, {"label", "Bold"}, {"value", true}})["result"];
    EXPECT_EQ(again["ok"], true);
    EXPECT_EQ(again["value"], 1);
    EXPECT_EQ(executor.effects(), std::vector<std::string>{"bold AXPress"});
    Json off = executor.act({{"do", "toggle"}, {"label", "Bold"}, {"value", false}})["result"];
    EXPECT_EQ(off["value"], 0);
    EXPECT_EQ(failure(executor.act({{"do", "toggle"}, {"label", "Name"}})),
              (Json{"unsupported_operation", "That element has no on/off state"}));
    EXPECT_EQ(failure(executor.act({{"do", "toggle"}, {"label", "Bold"}, {"value", 1}})),
              (Json{"invalid_request", "Invalid value"}));
}

TEST(HandsActProgram, SelectingAMissingChoiceClosesTheMenuAndShowsTheLiveChoices) {
    Executor executor;
    Json reply = executor.act({{"do", "select"}, {"label", "Size"}, {"option", "Huge"}});
    EXPECT_EQ(failure(reply),
              (Json{"target_not_found", "No choice has exactly that title; here is a fresh look with the live choices"}));
    Json size;
    for (const Json& element : reply["error"]["look"]["elements"])
        if (element["label"] == "Size") size = element;
    EXPECT_EQ(size["options"], Json::array({"Small", "Large"}));
    std::vector<std::string> done = executor.effects();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0], "size AXPress");
    EXPECT_NE(done[1].find("AXCancel"), std::string::npos);

    Json chosen = executor.act({{"do", "select"}, {"label", "Size"}, {"option", "Large"}})["result"];
    EXPECT_EQ(chosen["ok"], true);
    EXPECT_EQ(chosen["value"], "Large");
}

TEST(HandsActProgram, AChoiceThatNeverShowsAnswersNotOkWithTheValueThePopupStillShows) {
    // Pressing the entry leaves the popup on its old value.
    Executor executor([](Json& d) { d["apps"][0]["windows"][0]["element"]["children"][3]["choiceLands"] = false; });
    Json result = executor.act({{"do", "select"}, {"label", "Size"}, {"option", "Large"}})["result"];
    EXPECT_EQ(result["ok"], false);
    EXPECT_EQ(result["value"], "Small");
}

TEST(HandsActProgram, ASecureFieldsValueNeverReachesAReply) {
    Executor executor;
    for (const Json& action : {Json{{"do", "set"}, {"label", "Password"}, {"text", "hunter2"}},
                               Json{{"do", "set"}, {"label", "PIN"}, {"value", 4711}}}) {
        Json result = executor.act(action)["result"];
        EXPECT_EQ(result["ok"], true) << action.dump();
        EXPECT_FALSE(result.contains("value")) << action.dump();
        EXPECT_EQ(result.dump().find("4711"), std::string::npos);
        EXPECT_EQ(result.dump().find("hunter2"), std::string::npos);
    }
    Json slider = executor.act({{"do", "set"}, {"label", "Volume"}, {"value", 0.5}})["result"];
    EXPECT_EQ(slider["value"], 0.5);
}

TEST(HandsActProgram, BadActsAreRefusedBeforeAnythingIsDone) {
    Executor executor;
    struct Case {
        Json params;
        Json expected;
    };
    const std::vector<Case> cases = {
        {{{"action", {{"do", "click"}, {"label", "Save"}}}}, {"invalid_request", "Unknown action"}},
        {{{"action", {{"do", "press"}, {"label", "Save"}}}, {"x", 1}}, {"invalid_request", "Unknown field"}},
        {{{"action", {{"do", "set"}, {"label", "Name"}, {"option", "A"}}}}, {"invalid_request", "Unknown field"}},
        {{{"action", {{"do", "set"}, {"label", "Name"}}}}, {"invalid_request", "set takes exactly one of text or value"}},
        {{{"action", {{"do", "set"}, {"label", "Name"}, {"text", "a"}, {"value", 1}}}},
         {"invalid_request", "set takes exactly one of text or value"}},
        {{{"action", {{"do", "select"}, {"label", "Size"}, {"option", ""}}}}, {"invalid_request", "Invalid option"}},
        {{{"action", {{"do", "press"}, {"label", ""}}}}, {"invalid_request", "Invalid label"}},
        {{{"action", "press"}}, {"invalid_request", "Expected object"}},
    };
    for (const auto& c : cases) {
        Json params = c.params;
        EXPECT_EQ(failure(executor.hands("act", params)), c.expected) << c.params.dump();
    }
    EXPECT_EQ(executor.effects(), std::vector<std::string>{});
}

TEST(HandsActProgram, MenuPicksWalkExactTitles) {
    Executor executor;
    struct Case {
        Json path;
        Json expected;
    };
    const std::vector<Case> cases = {
        {{"File", "Close"}, {"target_disabled", "That menu item is disabled"}},
        {{"File"}, {"invalid_request", "path takes 2 to 4 menu titles, the menu bar title first"}},
        {{"File", "New", "A", "B", "C"}, {"invalid_request", "path takes 2 to 4 menu titles, the menu bar title first"}},
        {"File", {"invalid_request", "path takes 2 to 4 menu titles, the menu bar title first"}},
        {{"File", 3}, {"invalid_request", "Invalid path"}},
        {{"File", "New…"}, {"target_not_found", "No menu item has exactly title 2 of the path"}},
        {{"Apple", "Force Quit…"},
         {"force_quit_refused", "Refused: that menu item is Force Quit (⌥⌘⎋). Vesk never force-quits apps or kills processes"}},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(executor.hands("menu", {{"path", c.path}})), c.expected) << c.path.dump();
    EXPECT_EQ(executor.effects(), std::vector<std::string>{});

    EXPECT_EQ(executor.hands("menu", {{"path", {"File", "Quit"}}})["result"],
              Json::parse(R"({"ok":true,"target":{"role":"AXMenuItem","label":"Quit"}})"));
    EXPECT_EQ(executor.effects(), std::vector<std::string>{"quit AXPress"});
}

TEST(HandsActProgram, KeysGoToTheAppsProcessAndForceQuitIsRefused) {
    Executor executor;
    for (const Json& modifiers : {Json{"option", "command"}, Json{"shift", "command", "option"}})
        EXPECT_EQ(failure(executor.hands("key", {{"keyCode", 53}, {"modifiers", modifiers}})),
                  (Json{"force_quit_refused", "Refused: ⌥⌘⎋ is Force Quit. Vesk never force-quits apps or kills processes"}));
    EXPECT_EQ(failure(executor.hands("key", {{"keyCode", 53}, {"modifiers", {"option", "Command"}}})),
              (Json{"invalid_request", "Unknown modifier"}));
    EXPECT_EQ(executor.state("events"), Json::array());

    Json typed = executor.hands("type", {{"text", "\xF0\x9F\x98\x80"}})["result"];
    EXPECT_EQ(typed, Json::parse(R"({"ok":true,"target":{"role":"AXTextField","label":"Name",
                                     "frame":{"x":120,"y":210,"width":200,"height":22}}})"));
    EXPECT_EQ(executor.state("events"), Json::parse(R"([{"type":10,"x":0,"y":0,"text":"\ud83d\ude00","pid":5000700},
                              {"type":11,"x":0,"y":0,"text":"\ud83d\ude00","pid":5000700}])"));

    EXPECT_EQ(executor.hands("key", {{"keyCode", 53}, {"modifiers", {"option"}}})["result"]["ok"], true);
    Json events = executor.state("events");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2], Json::parse(R"({"type":10,"x":0,"y":0,"keyCode":53,"flags":524288,"pid":5000700})"));
    EXPECT_EQ(events[3], Json::parse(R"({"type":11,"x":0,"y":0,"keyCode":53,"flags":524288,"pid":5000700})"));
}

TEST(HandsActProgram, TypingIntoAnAppWithoutFocusStillTypesAndNamesNoTarget) {
    Executor executor([](Json& d) { d["apps"][0].erase("focusedElement"); });
    EXPECT_EQ(executor.hands("type", {{"text", "ab"}})["result"], Json::parse(R"({"ok":true})"));
    EXPECT_EQ(executor.state("events").size(), 4u);
    EXPECT_EQ(executor.hands("type", {{"text", ""}})["result"], Json::parse(R"({"ok":true})"));
    EXPECT_EQ(executor.state("events").size(), 4u);
}

TEST(HandsActProgram, TheWindowKeyIsCheckedAgainstTheLook) {
    Executor executor;
    Json look = executor.hands("look", {{"options", false}})["result"];
    std::string save = idOf(look, "Save", "AXButton");
    Json press = {{"do", "press"}, {"id", save}};
    EXPECT_EQ(executor.act(press, {{"snapshotId", look["snapshotId"]}, {"window", "Draft"}})["result"]["ok"], true);
    EXPECT_EQ(
        failure(executor.act(press, {{"snapshotId", look["snapshotId"]}, {"window", "Other"}})),
        (Json{"invalid_request", "window does not match the title of the window that snapshotId's look read; nothing was done"}));
    // A look that is gone, with its window named: a fresh look whose ids work at once.
    Json gone = executor.act(press, {{"snapshotId", "gone"}, {"window", "Draft"}});
    EXPECT_EQ(
        failure(gone),
        (Json{"stale_target", "The look that snapshotId names is gone; nothing was done, here is a fresh look of that window"}));
    Json fresh = gone["error"]["look"];
    EXPECT_EQ(executor.act({{"do", "press"}, {"id", idOf(fresh, "Save", "AXButton")}},
                           {{"snapshotId", fresh["snapshotId"]}})["result"]["ok"],
              true);
    EXPECT_EQ(failure(executor.act(press, {{"snapshotId", "gone"}, {"window", "Nowhere"}}))[0], "window_not_found");
    EXPECT_EQ(executor.effects(), (std::vector<std::string>{"save AXPress", "save AXPress"}));
}
