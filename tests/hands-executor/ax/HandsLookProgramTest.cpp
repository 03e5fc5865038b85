// Black-box tests of the hands operation "look": the built program driven over its
// pipes against a described desktop.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::TempDir;

namespace {

std::string desktopFile(const TempDir& dir, const std::function<void(Json&)>& edit = {}) {
    Json description =
        Json::parse(vesk::test::readFile(std::string(VESK_SOURCE_DIR) + "/tests/fixtures/desktop/hands-look.json"));
    if (edit) edit(description);
    std::string path = dir / "desktop.json";
    vesk::test::writeFile(path, description.dump());
    return path;
}

// The fixture's window holding only `count` buttons.
void buttons(Json& description, int count) {
    Json children = Json::array();
    for (int i = 0; i < count; ++i)
        children.push_back({{"role", "AXButton"}, {"title", std::string("Button ").append(std::to_string(i + 1))}});
    description["apps"][0]["windows"][0]["element"]["children"] = children;
}

class Executor {
public:
    explicit Executor(const std::string& desktop) : child_(programPath("hands-executor"), {}, {{"VESK_DESKTOP=" + desktop}}) {}
    ~Executor() {
        child_.closeStdin();
        EXPECT_EQ(child_.wait(30), 0);
    }
    Json request(const std::string& method, const Json& params) {
        Json line = {{"version", 1}, {"id", "h"}, {"method", method}, {"params", params}};
        EXPECT_TRUE(child_.writeLine(line.dump()));
        auto text = child_.readLine(30);
        EXPECT_TRUE(text) << "no reply to " << line.dump();
        return text ? Json::parse(*text) : Json();
    }
    Json look(Json params) {
        params["op"] = "look";
        return request("hands", params);
    }

private:
    ChildProcess child_;
};

Json editor() { return {{"pid", 5000700}}; }

std::vector<std::string> ids(const Json& result) {
    std::vector<std::string> found;
    for (auto& element : result["elements"]) found.push_back(element["id"]);
    return found;
}

std::vector<std::string> range(int first, int last) {
    std::vector<std::string> ids;
    for (int i = first; i <= last; ++i) ids.push_back(std::string("e").append(std::to_string(i)));
    return ids;
}

} // namespace

TEST(HandsLookProgram, PagesTheCappedWalkOfAThousandButtons) {
    TempDir dir;
    Executor executor(desktopFile(dir, [](Json& d) { buttons(d, 1000); }));
    struct Case {
        std::int64_t from;
        std::vector<std::string> ids;
        std::int64_t more;
    };
    for (const auto& c : std::vector<Case>{{0, range(1, 220), 180}, {220, range(221, 400), 0}, {1000, {}, 0}}) {
        Json result = executor.look({{"app", editor()}, {"from", c.from}})["result"];
        EXPECT_EQ(ids(result), c.ids) << c.from;
        EXPECT_EQ(result["more"], c.more) << c.from;
        EXPECT_EQ(result["truncated"], true) << c.from;
    }
    Json first = executor.look({{"app", editor()}})["result"]["elements"][0];
    EXPECT_EQ(first, Json::parse(R"({"id":"e1","role":"AXButton","label":"Button 1","enabled":true,"depth":1})"));
}

TEST(HandsLookProgram, TheAppIsNamedByExactlyOneKey) {
    TempDir dir;
    Executor executor(desktopFile(dir));
    struct Case {
        Json app;
        std::string code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"pid", 0}}, "invalid_request", "Invalid pid"},
        {{{"pid", 1.5}}, "invalid_request", "Invalid pid"},
        {{{"pid", "12"}}, "invalid_request", "Invalid pid"},
        {{{"pid", 2147483648}}, "invalid_request", "Invalid pid"},
        {{{"pid", 5000700}, {"name", "Editor"}}, "invalid_request", "app takes exactly one of pid, bundleId or name"},
        {Json::object(), "invalid_request", "app takes exactly one of pid, bundleId or name"},
        {{{"path", "/Applications"}}, "invalid_request", "app takes exactly one of pid, bundleId or name"},
        {{{"bundleId", "com.example.editor"}}, "app_not_running", "No running app matches that exactly"},
        {{{"name", ""}}, "invalid_request", "Invalid name"},
        {{{"name", "Twin"}}, "ambiguous_target", "More than one running app matches exactly; name one by its pid"},
    };
    for (const auto& c : cases) {
        Json error = executor.look({{"app", c.app}})["error"];
        EXPECT_EQ(error["code"], c.code) << c.app.dump();
        EXPECT_EQ(error["message"], c.message) << c.app.dump();
    }
    Json twins = executor.look({{"app", {{"name", "Twin"}}}})["error"]["apps"];
    EXPECT_EQ(twins, Json::parse(R"([{"pid":5000704,"name":"Twin","bundleId":"com.example.twin"},
                                     {"pid":5000705,"name":"Twin","bundleId":"com.example.twin"}])"));
    EXPECT_EQ(executor.look({{"app", {{"bundleId", "com.example.Editor"}}}})["result"]["app"],
              Json::parse(R"({"pid":5000700,"name":"Editor","bundleId":"com.example.Editor"})"));
}

TEST(HandsLookProgram, PopupChoicesAreReadKeptAndForgottenOnCancel) {
    TempDir dir;
    Executor executor(desktopFile(dir));
    Json first = executor.look({{"app", editor()}})["result"];
    ASSERT_TRUE(first.contains("elements")) << first.dump();
    EXPECT_EQ(first["elements"][0]["options"], Json::array({"Small", "Large"}));
    EXPECT_EQ(first["elements"][0]["value"], "Small");
    EXPECT_FALSE(first["elements"][1].contains("options"));
    EXPECT_FALSE(first["elements"][2].contains("options"));
    EXPECT_EQ(first["optionsUnread"], Json::array({"e2"}));
    EXPECT_EQ(first["elements"][3], Json::parse(R"({"id":"e4","role":"AXTextField","label":"Password","enabled":true,
                                                  "depth":1,"secure":true})"));
    // The empty static text is left out; the button inside the group is found.
    EXPECT_EQ(first["elements"][4]["label"], "OK");
    EXPECT_EQ(first["elements"][4]["depth"], 2);
    EXPECT_EQ(first["elements"].size(), 5u);

    Json second = executor.look({{"app", editor()}, {"options", false}})["result"];
    EXPECT_EQ(second["elements"][0]["options"], Json::array({"Small", "Large"}));
    EXPECT_EQ(second["optionsUnread"], Json::array({"e2"}));
    EXPECT_NE(second["snapshotId"], first["snapshotId"]);

    executor.request("cancel", Json::object());
    Json third = executor.look({{"app", editor()}, {"options", false}})["result"];
    EXPECT_FALSE(third["elements"][0].contains("options"));
    EXPECT_EQ(third["optionsUnread"], Json::array({"e1", "e2"}));
}

TEST(HandsLookProgram, ASnapshotIdNamesTheWindowOfAKeptLook) {
    TempDir dir;
    Executor executor(desktopFile(dir));
    std::string id = executor.look({{"app", editor()}, {"options", false}})["result"]["snapshotId"];
    Json again = executor.look({{"app", editor()}, {"snapshotId", id}, {"window", "Draft"}})["result"];
    EXPECT_EQ(again["window"]["title"], "Draft");
    struct Case {
        Json params;
        std::string code;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{{"app", {{"pid", 5000704}}}, {"snapshotId", id}}, "stale_target", "The look that snapshotId names is gone; look again"},
        {{{"app", editor()}, {"snapshotId", id}, {"window", "Other"}},
         "invalid_request",
         "window does not match the title of the window that snapshotId's look read"},
        {{{"app", editor()}, {"snapshotId", id}, {"window", "Draft"}, {"windowIndex", 0}},
         "invalid_request",
         "windowIndex cannot be combined with snapshotId"},
        {{{"app", editor()}, {"windowIndex", 0}},
         "invalid_request",
         "windowIndex names one of the windows titled exactly window"},
        {{{"app", editor()}, {"window", "Draft"}, {"windowIndex", 1}},
         "window_not_found",
         "No window of that app has exactly that title at that position"},
        {{{"app", editor()}, {"window", "Nope"}}, "window_not_found", "No window of that app has exactly that title"},
        {{{"app", editor()}, {"from", -1}}, "invalid_request", "Invalid from"},
        {{{"app", editor()}, {"options", "no"}}, "invalid_request", "Invalid options"},
        {{{"app", editor()}, {"extra", 1}}, "invalid_request", "Unknown field"},
        {{{"app", editor()}, {"snapshotId", ""}}, "invalid_request", "Invalid snapshotId"},
    };
    for (const auto& c : cases) {
        Json error = executor.look(c.params)["error"];
        EXPECT_EQ(error["code"], c.code) << c.params.dump();
        EXPECT_EQ(error["message"], c.message) << c.params.dump();
    }
    executor.request("cancel", Json::object());
    EXPECT_EQ(executor.look({{"app", editor()}, {"snapshotId", id}})["error"]["code"], "stale_target");
}
