// Black-box tests of the hands operations "apps" and "open": the built program
// driven over its pipes against a described desktop.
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

// Starts the built hands-executor as a child process, sends it JSON requests one line at a time
// and checks the reply to each. A test writes its desktop description into a temporary directory
// and passes that path and a state path through the environment. Executor owns the child and ends
// it in its destructor, so a test reads the state file only after the Executor's scope has closed.
// The TempDir is declared before the Executor and therefore outlives it.
std::string desktopFile(const TempDir& dir, const std::function<void(Json&)>& edit = {}) {
    Json description =
        Json::parse(vesk::test::readFile(std::string(VESK_SOURCE_DIR) + "/tests/fixtures/desktop/hands-apps.json"));
    // An empty std::function tests false; calling it would throw.
    if (edit) edit(description);
    std::string path = dir / "desktop.json";
    vesk::test::writeFile(path, description.dump());
    return path;
}

class Executor {
public:
    Executor(const std::string& desktop, const std::string& state)
        : child_(programPath("hands-executor"), {}, {{{"VESK_DESKTOP=" + desktop, "VESK_DESKTOP_STATE=" + state}}}) {}
    // Closing the input comes first, as it tells the child that no more requests follow; waiting
    // before that could run into the 30 seconds. A non-zero exit fails the test that owns the
    // child.
    ~Executor() {
        child_.closeStdin();
        EXPECT_EQ(child_.wait(30), 0);
    }
    // Sends one request and blocks for one reply, so the fixed id is enough. A missing reply is
    // reported and comes back as null, on which a lookup by key gives null again, so the caller's
    // comparison fails without a crash.
    Json hands(const Json& params) {
        Json request = {{"version", 1}, {"id", "h"}, {"method", "hands"}, {"params", params}};
        EXPECT_TRUE(child_.writeLine(request.dump()));
        auto text = child_.readLine(30);
        EXPECT_TRUE(text) << "no reply to " << request.dump();
        return text ? Json::parse(*text) : Json();
    }

private:
    ChildProcess child_;
};

// Compared as a whole object, so an extra key in the reply's error fails the test as well.
Json error(const std::string& code, const std::string& message) { return {{"code", code}, {"message", message}}; }

} // namespace

TEST(HandsAppsProgram, AppsListsAppsWithAFaceAndNamesTheHungOne) {
    TempDir dir;
    Executor executor(desktopFile(dir), dir / "state.json");
    Json reply = executor.hands({{"op", "apps"}});
    ASSERT_TRUE(reply.contains("result")) << reply.dump();
    Json apps = reply["result"]["apps"];
    std::vector<std::int64_t> pids;
    for (auto& app : apps) pids.push_back(app["pid"].get<std::int64_t>());
    // Checks the order too, which the lookups by index below rely on.
    EXPECT_EQ(pids, (std::vector<std::int64_t>{5000700, 5000701, 5000703, 5000704, 5000705}));
    EXPECT_EQ(apps[0], Json::parse(R"({"pid":5000700,"name":"Editor","kind":"regular","windows":[
        {"title":"Draft","main":true,"minimized":false},{"title":"Notes","main":false,"minimized":true}],
        "bundleId":"com.example.Editor"})"));
    EXPECT_EQ(apps[1]["kind"], "accessory");
    EXPECT_EQ(apps[2]["windows"], Json::array());
    // App 5000703 is also apps[2], whose windows are an empty array. This list is what tells
    // "could not be read" from "has none".
    EXPECT_EQ(reply["result"]["windowsUnread"], Json::array({5000703}));
}

TEST(HandsAppsProgram, AppsTakesOnlyTheOpAndNeedsTrust) {
    TempDir dir;
    {
        Executor executor(desktopFile(dir), dir / "state.json");
        EXPECT_EQ(executor.hands({{"op", "apps"}, {"extra", 1}})["error"], error("invalid_request", "Unknown field"));
    }
    TempDir untrusted;
    Executor executor(desktopFile(untrusted, [](Json& d) { d["permissions"]["accessibility"] = false; }),
                      untrusted / "state.json");
    EXPECT_EQ(executor.hands({{"op", "apps"}})["error"]["code"], "permission_required");
}

TEST(HandsAppsProgram, OpenAnswersARunningAppAndLaunchesAnInstalledOne) {
    struct Case {
        Json params;
        Json expected; // the whole reply's "result" or "error"
        bool failed;
    };
    // Bundle ids are matched by letter case: "com.example.Editor" is running, "com.example.editor"
    // is not installed. An empty id is refused as invalid before any such search.
    const std::vector<Case> cases = {
        {{{"op", "open"}, {"bundleId", "com.example.Editor"}}, {{"pid", 5000700}, {"launched", false}}, false},
        {{{"op", "open"}, {"bundleId", "com.example.calc"}}, {{"pid", 5000800}, {"launched", true}}, false},
        {{{"op", "open"}, {"bundleId", "com.example.editor"}}, error("action_failed", "Application is not installed"), true},
        {{{"op", "open"}, {"bundleId", "com.example.broken"}}, error("action_failed", "The application is damaged"), true},
        {{{"op", "open"}, {"bundleId", ""}}, error("invalid_request", "Invalid bundleId"), true},
        {{{"op", "open"}, {"bundleId", "com.example.calc"}, {"activate", true}}, error("invalid_request", "Unknown field"), true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Accessibility is off for each row, which shows that open does not need the trust that
        // apps does. The new directory keeps one row's launch out of the next.
        Executor executor(desktopFile(dir, [](Json& d) { d["permissions"]["accessibility"] = false; }), dir / "state.json");
        Json reply = executor.hands(c.params);
        EXPECT_EQ(reply[c.failed ? "error" : "result"], c.expected) << c.params.dump() << " " << reply.dump();
    }
}

TEST(HandsAppsProgram, OpenLeavesTheFrontAppInFront) {
    TempDir dir;
    {
        Executor executor(desktopFile(dir), dir / "state.json");
        EXPECT_EQ(executor.hands({{"op", "open"}, {"bundleId", "com.example.calc"}})["result"]["launched"], true);
    }
    Json state = Json::parse(vesk::test::readFile(dir / "state.json"));
    for (auto& app : state["apps"]) {
        // A missing "frontmost" reads as false, so the editor must state it, while the launched
        // app may leave it out.
        if (app["pid"] == 5000700) {
            EXPECT_EQ(app.value("frontmost", false), true);
        }
        if (app["pid"] == 5000800) {
            EXPECT_EQ(app.value("frontmost", false), false);
        }
    }
}
