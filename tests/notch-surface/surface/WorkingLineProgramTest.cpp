// A working line near the line cap over the program's pipes: the thinking
// view that carries it is laid out as any other, and the line behind it is
// answered, with the program's memory near where a short line leaves it.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

std::string repeatedTo(const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() + piece.size() <= bytes) text += piece;
    return text;
}

struct Outcome {
    bool answered = false;
    std::optional<int> status;
    long peakKb = 0;
};

// A thinking view with `line` as its working line, then a flush; the input
// then ends.
Outcome thinkingThenFlush(const std::string& line) {
    vesk::test::TempDir home;
    ChildProcess child(programPath("notch-surface"), {},
                       {.env = {"HOME=" + home.path(), "XDG_DATA_HOME=" + home.path(), "TMPDIR=" + home.path()}});
    const platform::Json view = {{"t", "view"}, {"epoch", 1},          {"turnId", "t"},
                                 {"seq", 1},    {"state", "thinking"}, {"payload", {{"workingLine", line}}}};
    child.writeLine(view.dump());
    child.writeLine(R"({"t":"composeDraftFlush","requestId":"after"})");
    Outcome run;
    // A limit no ordinary run comes near, however loaded the machine.
    while (auto output = child.readLine(240)) {
        const platform::Json answer = platform::Json::parse(*output, nullptr, false);
        if (answer.is_object() && answer.value("t", "") == "composeDraftFlushed" && answer.value("requestId", "") == "after") {
            run.answered = true;
            break;
        }
    }
    child.closeStdin();
    run.status = child.wait(60);
    run.peakKb = child.peakMemoryKb().value_or(0);
    return run;
}

TEST(WorkingLineProgram, ALineNearTheCapIsAnsweredAsAShortOneIs) {
    const Outcome ordinary = thinkingThenFlush("Looking through the calendar");
    ASSERT_TRUE(ordinary.answered);
    constexpr std::size_t nearTheCap = 1'900'000;
    const std::vector<std::pair<const char*, std::string>> lines = {
        {"words", repeatedTo("Looking through the calendar for a quiet afternoon ", nearTheCap)},
        {"one unbroken word", std::string(nearTheCap, 'x')},
        {"ideographs", repeatedTo("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8", nearTheCap)},
    };
    for (const auto& [name, line] : lines) {
        const Outcome run = thinkingThenFlush(line);
        EXPECT_TRUE(run.answered) << name;
        EXPECT_EQ(run.status, 0) << name;
        // A few copies of the line, far below what measuring every candidate heaps up.
        EXPECT_LT(run.peakKb, ordinary.peakKb + 256 * 1024) << name << " against " << ordinary.peakKb << " kB";
    }
}

} // namespace
