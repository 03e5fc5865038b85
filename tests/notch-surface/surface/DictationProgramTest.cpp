// Dictation as the host drives it, over the program's pipes: a capture the host
// starts itself is adopted, its words land once, and words that overflow the
// stored draft of a row off screen are cut with the cap's log line; mistyped
// keys are silent.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

std::string words(const std::string& text, const std::string& captureId, int epoch = 0) {
    platform::Json line{{"t", "composeInsert"}, {"text", text}, {"captureId", captureId}};
    if (epoch) line["epoch"] = epoch;
    return line.dump();
}

TEST(DictationProgram, InsertLinesLandOnceAndAnOverflowingOneLogsTheCap) {
    ChildProcess child(programPath("notch-surface"));
    const std::vector<std::string> lines{
        R"({"t":"view","epoch":2,"turnId":"t","seq":1,"state":"reply","payload":{"transcript":"q","replyText":"a"}})",
        R"({"t":"composeDictation","phase":"listening","captureId":"host-1"})",
        R"({"t":"composeLevel","level":0.4,"captureId":"host-1"})",
        words("hello there", "host-1"),
        words("hello there", "host-1"),
        words("stale", "host-1", 1),
        R"({"t":"composeDictation","phase":"idle","reason":"landed","captureId":"host-1"})",
        R"({"t":"view","epoch":2,"turnId":"t","seq":2,"state":"dormant","payload":{}})",
        R"({"t":"composeDictation","phase":"listening","captureId":"host-2"})",
        words(std::string(4'100, 'x'), "host-2"),
        words(std::string(4'100, 'y'), "host-2"),
        words("late", "host-1"),
        // Mistyped keys read as missing: nothing happens and nothing is logged.
        R"({"t":"composeDictation","phase":5,"captureId":["host-2"]})",
        R"({"t":"composeDictation","phase":"idle","captureId":"host-2","reason":3})",
        R"({"t":"composeInsert","text":7,"captureId":"host-2"})",
        R"({"t":"composeLevel","level":"loud","captureId":"host-2"})",
        R"({"t":"composeLevel","captureId":"host-2"})",
        R"({"t":"composeDraftFlush","requestId":"end"})",
    };
    for (const auto& line : lines) child.writeLine(line);
    child.closeStdin();
    const auto out = child.readAllLines(30);
    EXPECT_EQ(child.wait(30), 0);

    // The lines dictation can cause: the cap's log, mic ops and a send on landing.
    std::vector<std::string> seen;
    for (const auto& line : out) {
        auto object = platform::Json::parse(line, nullptr, false);
        ASSERT_TRUE(object.is_object()) << line;
        const std::string type = object.value("t", "");
        if (type == "log") seen.push_back("log " + object.value("msg", ""));
        if (type == "composeMic" || type == "typeSubmit") seen.push_back(line);
        if (type == "composeDraftFlushed") seen.push_back("flushed " + object.value("requestId", ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"log compose cap refused input at 4000", "flushed end"}));
}

// A capture the user can no longer see stops: the row going with the panel, by
// "collapse" or by a dormant view, sends "stop" once, as the row alone going does.
TEST(DictationProgram, ACaptureStopsWhenItsRowGoesWithThePanel) {
    auto reply = [](int seq, const char* row) {
        return R"({"t":"view","epoch":2,"turnId":"t","seq":)" + std::to_string(seq) +
               R"(,"state":"reply","payload":{"replyText":"a")" + row + "}}";
    };
    struct Case {
        const char* name;
        std::string gone;
    };
    // Nothing after a case's own line takes the row away: each case stands or
    // falls by that line. A reply without "typeRow" keeps the row.
    const std::vector<Case> cases{
        {"collapse", R"({"t":"collapse"})"},
        {"a dormant view", R"({"t":"view","epoch":2,"turnId":"t","seq":2,"state":"dormant","payload":{}})"},
        {"a reply without the row", reply(2, R"(,"typeRow":false)")},
    };
    for (const auto& c : cases) {
        ChildProcess child(programPath("notch-surface"));
        child.writeLine(reply(1, R"(,"typeRow":true)"));
        child.writeLine(R"({"t":"composeDictation","phase":"listening","captureId":"host-1"})");
        child.writeLine(c.gone);
        // Once stopped the capture is transcribing: showing the row again asks nothing more.
        child.writeLine(reply(3, R"(,"typeRow":true)"));
        child.writeLine(R"({"t":"composeDraftFlush","requestId":"end"})");
        child.closeStdin();
        const auto out = child.readAllLines(30);
        EXPECT_EQ(child.wait(30), 0) << c.name;
        std::vector<std::string> seen;
        for (const auto& line : out) {
            auto object = platform::Json::parse(line, nullptr, false);
            if (!object.is_object()) continue;
            const std::string type = object.value("t", "");
            if (type == "composeMic") seen.push_back(object.value("op", "") + " " + object.value("captureId", ""));
            if (type == "composeDraftFlushed") seen.push_back("flushed " + object.value("requestId", ""));
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"stop host-1", "flushed end"})) << c.name;
    }
}

} // namespace
