// Black-box tests of "observe": the built program driven over its pipes against a
// described desktop, input kept open until each reply has arrived.
#include "platform/core/Base64.h"
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::TempDir;

namespace {

std::string fixturePath() { return std::string(VESK_SOURCE_DIR) + "/tests/fixtures/desktop/observe-window.json"; }

// The fixture, changed by `edit`, written into `dir`.
std::string desktopFile(const TempDir& dir, const std::function<void(Json&)>& edit = {}) {
    Json description = Json::parse(vesk::test::readFile(fixturePath()));
    if (edit) edit(description);
    std::string path = dir / "desktop.json";
    vesk::test::writeFile(path, description.dump());
    return path;
}

std::string observeLine(const std::string& id, const std::string& params) {
    return R"({"version":1,"id":")" + id + R"(","method":"observe","params":)" + params + "}";
}

class Executor {
public:
    explicit Executor(const std::string& desktop) : child_(programPath("hands-executor"), {}, {{"VESK_DESKTOP=" + desktop}}) {}
    ~Executor() {
        child_.closeStdin();
        EXPECT_EQ(child_.wait(30), 0);
    }

    Json reply(const std::string& line) {
        EXPECT_TRUE(child_.writeLine(line));
        auto text = child_.readLine(30);
        EXPECT_TRUE(text) << "no reply to " << line;
        return text ? Json::parse(*text) : Json();
    }
    Json observe(const std::string& params) { return reply(observeLine("o", params)); }
    ChildProcess& child() { return child_; }

private:
    ChildProcess child_;
};

Json invalid(const std::string& message) { return {{"code", "invalid_request"}, {"message", message}}; }

// The width and height a JPEG's frame header gives.
std::pair<int, int> jpegSize(const std::string& bytes) {
    for (std::size_t i = 2; i + 8 < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) != 0xFF) return {0, 0};
        unsigned char marker = static_cast<unsigned char>(bytes[i + 1]);
        auto byte = [&](std::size_t at) { return static_cast<int>(static_cast<unsigned char>(bytes[at])); };
        if (marker == 0xC0 || marker == 0xC2) return {byte(i + 7) * 256 + byte(i + 8), byte(i + 5) * 256 + byte(i + 6)};
        i += 2 + static_cast<std::size_t>(byte(i + 2) * 256 + byte(i + 3));
    }
    return {0, 0};
}

} // namespace

TEST(ObserveProgram, ParametersAreReadInOrderBeforeAnythingElse) {
    struct Case {
        std::string params;
        std::string message;
    };
    const std::vector<Case> cases = {
        {R"({"timeBudgetMs":0})", "timeBudgetMs must be positive"},
        {R"({"timeBudgetMs":-5})", "timeBudgetMs must be positive"},
        {R"({"timeBudgetMs":"fast"})", "Invalid timeBudgetMs"},
        {R"({"displayId":1.5})", "Invalid displayId"},
        {R"({"displayId":-1,"screenshot":false})", "Invalid displayId"},
        {R"({"displayId":4294967296})", "Invalid displayId"},
        {R"({"maxDimension":0})", "Invalid maxDimension"},
        {R"({"screenshot":"yes"})", "Invalid screenshot"},
        {R"({"screenshot":true,"displayId":"1"})", "Invalid displayId"},
        {R"({"screenshot":false,"timeBudgetMs":0,"maxDimension":0})", "Invalid maxDimension"},
        {R"({"window":1})", "Unknown field"},
    };
    TempDir dir;
    Executor executor(desktopFile(dir));
    for (const auto& c : cases) EXPECT_EQ(executor.observe(c.params)["error"], invalid(c.message)) << c.params;
    EXPECT_TRUE(executor.observe(R"({"timeBudgetMs":0.5})")["ok"]);
}

TEST(ObserveProgram, ReportsElementsBreadthFirstWithConsecutiveIds) {
    TempDir dir;
    Executor executor(desktopFile(dir));
    Json reply = executor.observe(R"({"timeBudgetMs":5000})");
    ASSERT_TRUE(reply["ok"]) << reply.dump();
    const Json& result = reply["result"];
    std::string id = result["observationId"];
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(result["frontmostApp"], Json::parse(R"({"pid":5000700,"name":"Sign In","bundleId":"com.example.signin"})"));
    EXPECT_EQ(result["accessibility"], "available");
    EXPECT_EQ(result["truncated"], false);
    EXPECT_EQ(result["cursor"], Json::parse(R"({"x":300,"y":200})"));
    EXPECT_EQ(result["displays"], Json::parse(R"([{"id":1,"bounds":{"x":0,"y":0,"width":1512,"height":982},"scale":2},
                                                  {"id":2,"bounds":{"x":1512,"y":0,"width":1920,"height":1080},"scale":1}])"));
    std::string at = result["capturedAt"];
    EXPECT_EQ(at.size(), 20u);
    EXPECT_EQ(at.back(), 'Z');

    const Json& elements = result["elements"];
    ASSERT_EQ(elements.size(), 4u) << elements.dump();
    // The window, then its children (the frameless form is walked but not reported,
    // the plain group has nothing to report), then the form's fields.
    std::vector<std::string> labels = {"Sign in", "OK", "User", "Password \u00B7 required"};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i]["id"], id + ":" + std::to_string(i));
        EXPECT_EQ(elements[i]["label"], labels[i]);
    }
    EXPECT_EQ(elements[1], Json::parse(R"({"id":")" + id + R"(:1","role":"AXButton","label":"OK",
        "bounds":{"x":400,"y":350,"width":80,"height":24},"enabled":true,"actions":["AXPress"],"secure":false,"selected":false})"));
    // An empty text is a value; a secure field has none, and its text is nowhere.
    EXPECT_EQ(elements[2]["value"], "");
    EXPECT_EQ(elements[3]["secure"], true);
    EXPECT_FALSE(elements[3].contains("value"));
    EXPECT_EQ(reply.dump().find("hunter2"), std::string::npos);
}

TEST(ObserveProgram, WithoutTrustOrAFocusedWindowTheObservationStillSucceeds) {
    TempDir untrustedDir, windowlessDir;
    Executor untrusted(desktopFile(untrustedDir, [](Json& d) { d["permissions"]["accessibility"] = false; }));
    Json reply = untrusted.observe("{}");
    ASSERT_TRUE(reply["ok"]) << reply.dump();
    EXPECT_EQ(reply["result"]["accessibility"], "permission_required");
    EXPECT_EQ(reply["result"]["elements"], Json::array());
    EXPECT_EQ(reply["result"]["truncated"], false);
    EXPECT_EQ(reply["result"]["frontmostApp"]["pid"], 5000700);

    Executor windowless(desktopFile(windowlessDir, [](Json& d) { d["apps"][0]["focusedWindow"] = nullptr; }));
    reply = windowless.observe("{}");
    ASSERT_TRUE(reply["ok"]) << reply.dump();
    EXPECT_EQ(reply["result"]["accessibility"], "no_focused_window");
    EXPECT_EQ(reply["result"]["elements"], Json::array());
}

TEST(ObserveProgram, FailsWithoutAFrontmostApplicationOrDisplays) {
    TempDir noFrontDir, noScreensDir;
    Executor noFront(desktopFile(noFrontDir, [](Json& d) { d["apps"][0].erase("frontmost"); }));
    EXPECT_EQ(noFront.observe("{}")["error"], Json::parse(R"({"code":"action_failed","message":"No frontmost application"})"));
    Executor noScreens(desktopFile(noScreensDir, [](Json& d) { d["screens"] = Json::array(); }));
    EXPECT_EQ(noScreens.observe("{}")["error"], Json::parse(R"({"code":"action_failed","message":"Cannot enumerate displays"})"));
}

TEST(ObserveProgram, AScreenshotIsScaledDownToTheLongestSideAndNeverUp) {
    TempDir dir;
    Executor executor(desktopFile(dir));
    struct Case {
        std::string params;
        int width, height, display;
    };
    const std::vector<Case> cases = {
        {R"({"screenshot":true})", 1280, 831, 1},
        {R"({"screenshot":true,"maxDimension":4000})", 1512, 982, 1},
        {R"({"screenshot":true,"maxDimension":1})", 1, 1, 1},
        {R"({"screenshot":true,"displayId":2,"maxDimension":960})", 960, 540, 2},
    };
    for (const auto& c : cases) {
        Json reply = executor.observe(c.params);
        ASSERT_TRUE(reply["ok"]) << c.params << reply.dump().substr(0, 400);
        const Json& shot = reply["result"]["screenshot"];
        EXPECT_EQ(shot["mimeType"], "image/jpeg");
        EXPECT_EQ(shot["width"], c.width) << c.params;
        EXPECT_EQ(shot["height"], c.height) << c.params;
        EXPECT_EQ(shot["displayId"], c.display);
        auto jpeg = platform::base64Decode(shot["data"].get<std::string>());
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(jpegSize(*jpeg), std::pair(c.width, c.height)) << c.params;
    }
    EXPECT_EQ(executor.observe(R"({"screenshot":true,"displayId":3})")["error"], invalid("Unknown displayId"));
}

TEST(ObserveProgram, AScreenshotWithoutADisplayIdFollowsTheFocusedWindow) {
    TempDir dir;
    Executor executor(desktopFile(dir, [](Json& d) {
        d["apps"][0].erase("frontmost");
        d["apps"][1]["frontmost"] = true;
    }));
    Json reply = executor.observe(R"({"screenshot":true})");
    ASSERT_TRUE(reply["ok"]) << reply.dump().substr(0, 400);
    EXPECT_EQ(reply["result"]["screenshot"]["displayId"], 2);
    EXPECT_EQ(reply["result"]["screenshot"]["width"], 1280);
    EXPECT_EQ(reply["result"]["screenshot"]["height"], 720);
}

TEST(ObserveProgram, ScreenshotFailuresAreReportedWithTheirCodes) {
    struct Case {
        std::function<void(Json&)> edit;
        std::string error;
    };
    const std::vector<Case> cases = {
        {[](Json& d) { d["permissions"]["screenRecording"] = false; },
         R"({"code":"permission_required","message":"Screen Recording access is required","permission":"screen_recording"})"},
        {[](Json& d) { d["settings"]["osVersion"] = "13.6"; },
         R"({"code":"unsupported_operation","message":"Screenshots require macOS 14 or later"})"},
        {[](Json& d) {
             d["capture"] = {{"contentError", "The display list is busy."}};
         },
         R"({"code":"action_failed","message":"The display list is busy."})"},
        {[](Json& d) {
             d["capture"] = {{"imageError", "The capture stopped."}};
         },
         R"({"code":"action_failed","message":"The capture stopped."})"},
        {[](Json& d) {
             d["capture"] = {{"noImage", true}};
         },
         R"({"code":"action_failed","message":"Screen capture produced no image"})"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        Executor executor(desktopFile(dir, c.edit));
        EXPECT_EQ(executor.observe(R"({"screenshot":true})")["error"], Json::parse(c.error));
        // The same desktop observes without a screenshot.
        EXPECT_TRUE(executor.observe("{}")["ok"]);
    }
}

TEST(ObserveProgram, ACancelEndsAWaitingCaptureAtOnce) {
    TempDir dir;
    // A capture of ten minutes: an answer within the minute below can only be the cancel's.
    Executor executor(desktopFile(dir, [](Json& d) { d["capture"] = {{"delayMs", 600000}}; }));
    ASSERT_TRUE(executor.child().writeLine(observeLine("slow", R"({"screenshot":true})")));
    EXPECT_EQ(executor.reply(R"({"version":1,"id":"k","method":"cancel","params":{}})")["result"],
              Json::parse(R"({"cancelled":true})"));
    auto line = executor.child().readLine(60);
    ASSERT_TRUE(line);
    EXPECT_EQ(Json::parse(*line)["error"], Json::parse(R"({"code":"cancelled","message":"Computer action cancelled"})"));
}

// A frontmost application that never answers, and a budget far longer than any test:
// the cancel, and then the end of input, still end the observation. The verdict is that
// the replies and the exit come at all; the harness's limits only stop a hang.
TEST(ObserveProgram, ACancelOrTheEndOfInputEndsAnObservationOfAHungApplication) {
    TempDir dir;
    ChildProcess child(programPath("hands-executor"), {},
                       {{"VESK_DESKTOP=" + desktopFile(dir, [](Json& d) { d["apps"][0]["silent"] = true; })}});
    const Json cancelled = Json::parse(R"({"code":"cancelled","message":"Computer action cancelled"})");
    ASSERT_TRUE(child.writeLine(observeLine("long", R"({"timeBudgetMs":1e9})")));
    ASSERT_TRUE(child.writeLine(R"({"version":1,"id":"k","method":"cancel","params":{}})"));
    std::map<std::string, Json> replies;
    for (int i = 0; i < 2; ++i) {
        auto line = child.readLine(60);
        ASSERT_TRUE(line) << "no reply after the cancel";
        Json reply = Json::parse(*line);
        replies[reply["id"]] = reply;
    }
    EXPECT_EQ(replies["k"]["result"], Json::parse(R"({"cancelled":true})"));
    EXPECT_EQ(replies["long"]["error"], cancelled);

    ASSERT_TRUE(child.writeLine(observeLine("again", R"({"timeBudgetMs":60000})")));
    child.closeStdin();
    auto line = child.readLine(60);
    ASSERT_TRUE(line) << "no reply after the end of input";
    EXPECT_EQ(Json::parse(*line)["error"], cancelled);
    EXPECT_EQ(child.wait(60), 0);
}

// An application that answers each message in 0.3 s, longer than a slice of the wait,
// is read within the budget: here its own element is slow and its window's answer at
// once, so the walk takes two slow answers.
TEST(ObserveProgram, AnApplicationSlowerThanASliceIsRead) {
    TempDir dir;
    std::function<void(Json&)> quick = [&](Json& element) {
        element["latency"] = 0;
        if (element.contains("children"))
            for (Json& child : element["children"]) quick(child);
    };
    Executor executor(desktopFile(dir, [&](Json& d) {
        d["apps"][0]["latency"] = 0.3;
        quick(d["apps"][0]["windows"][0]["element"]);
    }));
    Json reply = executor.observe(R"({"timeBudgetMs":5000})");
    ASSERT_EQ(reply["ok"], true) << reply.dump();
    EXPECT_EQ(reply["result"]["accessibility"], "available");
    EXPECT_EQ(reply["result"]["truncated"], false);
    std::vector<std::string> labels;
    for (const Json& element : reply["result"]["elements"]) labels.push_back(element["label"]);
    EXPECT_EQ(labels, (std::vector<std::string>{"Sign in", "OK", "User", "Password · required"}));
}

// A window picture that is no regular file, or one past the named-file cap, is one
// that cannot be read: the capture fails at once with the file's fault (a FIFO
// without a writer would hold it for good), the next request is answered and the end
// of input ends the program. A name with nothing behind it leaves the window its
// fill, as before. The verdict is that the replies and the exit come at all; the
// harness's limits only stop a hang.
TEST(ObserveProgram, AWindowPictureThatCannotBeReadFailsTheScreenshotAtOnce) {
    TempDir dir;
    const std::string fifo = dir / "fifo.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir / "folder.png";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    // Sparse: it costs no disk.
    const std::string large = dir / "large.png";
    vesk::test::writeFile(large, "");
    std::filesystem::resize_file(large, (64u << 20) + 1);
    struct Case {
        std::string picture;
        std::optional<std::string> fault; // none: the screenshot is taken
    };
    // The FIFO last: where an open waits for a writer it holds the program for good.
    const std::vector<Case> cases = {
        {folder, "is not a regular file"},  {"/dev/zero", "is not a regular file"}, {large, "is larger than 67108864 bytes"},
        {dir / "absent.png", std::nullopt}, {fifo, "is not a regular file"},
    };
    for (const auto& c : cases) {
        TempDir deskDir;
        ChildProcess child(
            programPath("hands-executor"), {},
            {{"VESK_DESKTOP=" + desktopFile(deskDir, [&](Json& d) { d["apps"][0]["windows"][0]["image"] = c.picture; })}});
        ASSERT_TRUE(child.writeLine(observeLine("shot", R"({"screenshot":true})")));
        auto line = child.readLine(60);
        ASSERT_TRUE(line) << c.picture << ": no reply to the screenshot";
        Json reply = Json::parse(*line);
        if (c.fault)
            EXPECT_EQ(reply["error"], Json({{"code", "action_failed"}, {"message", c.picture + ": " + *c.fault}}));
        else
            EXPECT_EQ(reply["result"]["screenshot"]["width"], 1280) << c.picture;
        ASSERT_TRUE(child.writeLine(observeLine("plain", "{}")));
        line = child.readLine(60);
        ASSERT_TRUE(line) << c.picture << ": no reply to the next request";
        EXPECT_EQ(Json::parse(*line)["ok"], true) << c.picture;
        child.closeStdin();
        EXPECT_EQ(child.wait(60), 0) << c.picture;
    }
}
