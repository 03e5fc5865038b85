// The shape spring seen from the host: "heightSettled" reports and the trace lines.
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

// The greeting the child prints first. otherNotice() does not filter it out, so a test that skips
// reading it, as the reduced-motion one does, finds it at the head of its lines and has to count
// from the end.
const std::string ready = R"({"t":"ready","proto":1})";

// Builds a view message whose epoch and turn are fixed to the values settled() expects back. The
// turn goes out as the number 42 and returns as the string "42". Tests that send a second view to
// the same child raise `seq`.
std::string view(int seq, const char* state) {
    return R"({"t":"view","epoch":3,"turnId":42,"seq":)" + std::to_string(seq) + R"(,"state":")" + state + R"(","payload":{}})";
}

// Compared as a whole line, so key order and the integer form of `h` are checked along with the
// height.
std::string settled(int h) { return R"({"t":"heightSettled","epoch":3,"turnId":"42","h":)" + std::to_string(h) + "}"; }

// The window, compose and draft notices that any shown surface sends; these
// tests read the shape's lines only.
bool otherNotice(const std::string& line) {
    for (const char* type : {R"("t":"occlusion")", R"("t":"composeState")", R"("t":"draftEditDirty")"})
        if (line.find(type) != std::string::npos) return true;
    return false;
}

// The shape's lines written within `seconds`, the child still running.
std::vector<std::string> linesWithin(ChildProcess& child, double seconds) {
    std::vector<std::string> lines;
    // Each read gets the full `seconds`, so the list ends at the first silence of that length. A
    // filtered notice restarts the wait as well.
    while (auto line = child.readLine(seconds))
        if (!otherNotice(*line)) lines.push_back(*line);
    return lines;
}

// Starts a fresh child for each test, since googletest builds a new fixture object every time, and
// leaves it with a notch height of 37 and its greeting already consumed.
class SurfaceShapeProgram : public ::testing::Test {
protected:
    SurfaceShapeProgram() : child(programPath("notch-surface")) {
        // A constructor cannot use the ASSERT macros, which return from the function, so a wrong
        // greeting is recorded and the test runs on.
        EXPECT_EQ(child.readLine(10), ready);
        child.writeLine(R"({"t":"geometry","notchHeight":37})");
    }

    ChildProcess child;
};

TEST_F(SurfaceShapeProgram, EachMoveReportsItsHeightOnceAtRest) {
    child.writeLine(view(1, "hint"));
    // Comparing the whole list catches a second report as well as a missing one. A hint rests at
    // the notch height itself, 37, while listening rests at 71.
    EXPECT_EQ(linesWithin(child, 2), (std::vector<std::string>{settled(37)}));
    child.writeLine(view(2, "listening"));
    EXPECT_EQ(linesWithin(child, 2), (std::vector<std::string>{settled(71)}));
    // Dormant rests report nothing.
    child.writeLine(R"({"t":"collapse"})");
    EXPECT_EQ(linesWithin(child, 1.5), std::vector<std::string>{});
}

TEST(SurfaceShapeReducedMotion, ReportsWithoutASpringRun) {
    ChildProcess child(programPath("notch-surface"), {}, {{"VESK_NOTCH_TRACE=1"}, ""});
    child.writeLine(R"({"t":"geometry","notchHeight":37})");
    // Sent before the view, because the setting has to be in force when the move to 71 begins.
    child.writeLine(R"({"t":"config","tokens":{"reducedMotion":true}})");
    child.writeLine(view(1, "listening"));
    std::vector<std::string> lines;
    while (auto line = child.readLine(2)) {
        if (otherNotice(*line)) continue;
        lines.push_back(*line);
        // Stopping at the report makes it the last element, which the checks below rely on when
        // they index backwards.
        if (line->find("heightSettled") != std::string::npos) break;
    }
    // Keeps `size() - 3` from wrapping around, as the size is unsigned.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), settled(71));
    // The view jumps: one jump and one pushed frame, no spring frames in between.
    EXPECT_EQ(lines[lines.size() - 3], R"({"t":"log","msg":"JUMP to h=71"})");
    // `rfind(prefix, 0)` can match only at position 0, so this is a starts-with test; the rest of
    // the frame line is left unchecked.
    EXPECT_EQ(lines[lines.size() - 2].rfind(R"({"t":"log","msg":"shape h=71 )", 0), 0u);
    // And nothing follows.
    EXPECT_EQ(linesWithin(child, 0.5), std::vector<std::string>{});
}

TEST(SurfaceShapeTrace, GeometriesJumpToTheirRestingHeights) {
    struct Case {
        const char* geometry;
        const char* jump;
        const char* shape;
    };
    // The height sent is not always the resting height: 40 with "virtual" rests at 34, 10 is
    // raised to 19, 75 is lowered to 59, and a message without a height rests at 31.
    const Case cases[] = {
        {R"({"t":"geometry","notchHeight":40,"virtual":true})", "JUMP to h=34", "shape h=34 w=200 a="},
        {R"({"t":"geometry","notchHeight":10})", "JUMP to h=19", "shape h=19 w="},
        {R"({"t":"geometry","notchHeight":75})", "JUMP to h=59", "shape h=59 w="},
        {R"({"t":"geometry"})", "JUMP to h=31", "shape h=31 w="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geometry);
        ChildProcess child(programPath("notch-surface"), {}, {{"VESK_NOTCH_TRACE=1"}, ""});
        child.writeLine(c.geometry);
        // Ends the child's input, so that the output read next runs up to its last line and the
        // jump and its frame can be found at the end.
        child.closeStdin();
        auto lines = child.readAllLines(10);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], std::string(R"({"t":"log","msg":")") + c.jump + R"("})");
        EXPECT_EQ(lines.back().rfind(std::string(R"({"t":"log","msg":")") + c.shape, 0), 0u) << lines.back();
    }
}

// A hidden surface shown again lands on its shape at once, and has nothing new to report.
TEST(SurfaceShapeTrace, HideThenShowJumpsOnceAndReportsNothing) {
    ChildProcess child(programPath("notch-surface"), {}, {{"VESK_NOTCH_TRACE=1"}, ""});
    child.writeLine(R"({"t":"geometry","notchHeight":37})");
    child.writeLine(view(1, "listening"));
    bool settledAt71 = false;
    while (auto line = child.readLine(5)) {
        if (*line == settled(71)) {
            settledAt71 = true;
            break;
        }
    }
    ASSERT_TRUE(settledAt71);
    // The loop above stopped right at the report; this makes sure no late line is left to be
    // mistaken for an effect of the hide.
    EXPECT_EQ(linesWithin(child, 0.5), std::vector<std::string>{});

    child.writeLine(R"({"t":"hide"})");
    child.writeLine(R"({"t":"show"})");
    auto lines = linesWithin(child, 1.5);
    int jumps = 0;
    for (const auto& line : lines) {
        if (line.find("JUMP to h=") != std::string::npos) {
            ++jumps;
            EXPECT_EQ(line, R"({"t":"log","msg":"JUMP to h=71"})");
        }
        // The height is 71 as before the hide, and that was already reported.
        EXPECT_EQ(line.find("heightSettled"), std::string::npos) << line;
    }
    EXPECT_EQ(jumps, 1);

    // Shown already, at full alpha: nothing moves and nothing is written.
    child.writeLine(R"({"t":"show"})");
    EXPECT_EQ(linesWithin(child, 1), std::vector<std::string>{});
}

// Shown again, the surface tells of its window only once the shape stands where it shows.
TEST(SurfaceShapeTrace, ShowAfterHideTellsOfTheWindowAfterItsJump) {
    ChildProcess child(programPath("notch-surface"), {}, {{"VESK_NOTCH_TRACE=1"}, ""});
    child.writeLine(R"({"t":"geometry","notchHeight":37})");
    child.writeLine(view(1, "listening"));
    bool settledAt71 = false;
    while (auto line = child.readLine(5)) {
        if (*line == settled(71)) {
            settledAt71 = true;
            break;
        }
    }
    ASSERT_TRUE(settledAt71);
    // Discards what the first showing still writes, including its window notices, so that `order`
    // starts with the hide.
    while (child.readLine(0.5)) {
    }
    child.writeLine(R"({"t":"hide"})");
    child.writeLine(R"({"t":"show"})");
    std::vector<std::string> order;
    // Reads raw lines, because linesWithin() would drop the very occlusion notices whose place is
    // being checked.
    while (auto line = child.readLine(1.5)) {
        if (line->find("JUMP to h=") != std::string::npos) order.push_back("jump");
        if (line->find(R"("t":"occlusion")") != std::string::npos)
            order.push_back(line->find(R"("visible":true)") != std::string::npos ? "shown" : "hidden");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"hidden", "jump", "shown"}));
}

// Uses an unfiltered read: a height of 10 does make the shape jump, as the table above shows, yet
// only the greeting and the window notice may appear.
TEST(SurfaceShapeTrace, NothingIsTracedWithoutTheSwitch) {
    ChildProcess child(programPath("notch-surface"));
    child.writeLine(R"({"t":"geometry","notchHeight":10})");
    child.closeStdin();
    EXPECT_EQ(child.readAllLines(10), (std::vector<std::string>{ready, R"({"t":"occlusion","visible":true})"}));
}

} // namespace
