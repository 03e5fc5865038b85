// The compose messages as the host sends them, over the program's pipes: acks
// and prefills of every shape, and a collapse, leave the program quiet and
// answering.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

// Drives the built notch-surface program from outside: each test starts a child, writes one JSON
// message to a line, closes stdin, then judges the printed lines and the exit code. The order
// matters, since the child works through its input in sequence and ends with 0 once stdin is
// closed. The first two tests write everything before they read; the focus test has to read while
// stdin is still open.
TEST(ComposeProgram, AcksPrefillsAndCollapseLogNothingAndTheProgramAnswersOn) {
    // Each entry is valid JSON, so only shapes are on trial: an id that is absent or a number, a
    // text that is a number, a session that is not the current one, a prefill with no fields.
    const std::vector<std::string> messages{
        R"({"t":"typeSubmitAck","clientId":"nq-0123456789ABCDEF01234"})",
        R"({"t":"typeSubmitAck"})",
        R"({"t":"typeSubmitAck","clientId":7})",
        R"({"t":"composePrefill","text":"back again","clientId":"nq-1"})",
        R"({"t":"composePrefill","sessionId":"other","text":"not ours","clientId":"nq-2"})",
        R"({"t":"composePrefill","text":5,"clientId":["x"],"note":"Restored"})",
        R"({"t":"composePrefill"})",
        R"({"t":"collapse"})",
    };
    // A fresh process for each state keeps the gate and draft of one round out of the next, so the
    // same epoch 2 and seq 1 serve all three rounds.
    for (const char* state : {"dormant", "thinking", "reply"}) {
        ChildProcess child(programPath("notch-surface"));
        child.writeLine(std::string(R"({"t":"view","epoch":2,"turnId":"t","seq":1,"state":")") + state +
                        R"(","payload":{"transcript":"q","pending":true,"queued":[{"id":"nq-1","text":"hi"}]}})");
        for (const auto& message : messages) child.writeLine(message);
        // Written last on purpose: its reply proves the program got through every message before
        // it, which a clean exit alone would not show.
        child.writeLine(R"({"t":"composeDraftFlush","requestId":"last"})");
        child.closeStdin();
        auto lines = child.readAllLines(30);
        EXPECT_EQ(child.wait(30), 0) << state;
        bool answered = false;
        for (const auto& line : lines) {
            // With exceptions turned off, a line that is not JSON gives a discarded value instead
            // of throwing. The assertion must come before value(), which throws on anything but an
            // object.
            auto object = platform::Json::parse(line, nullptr, false);
            ASSERT_TRUE(object.is_object()) << line;
            EXPECT_NE(object.value("t", ""), "log") << state << ": " << line;
            if (object.value("t", "") == "composeDraftFlushed" && object.value("requestId", "") == "last") answered = true;
        }
        EXPECT_TRUE(answered) << state;
    }
}

// Restores, flushes, prefills and views as the host sends them: the draft and
// state lines come back exactly, in order, stamped with the gate's epoch and
// turn, and each draft under the larger of its restore's and the gate's epoch.
TEST(ComposeDraftProgram, RestoreFlushPrefillAndViewLinesComeBackInOrderAndStamped) {
    // Each message probes one rule. Restore r1 carries epoch 2 under a gate at 3 and is refused,
    // while r2 with 4 is applied. The prefill for s1 meets the draft "hello" and yields nothing;
    // s2 was restored empty, so its prefill lands. The view of epoch 2 is dropped, the one of
    // epoch 5 moves the gate, and the two mistyped requests at the end get no reply.
    const std::vector<std::string> messages{
        R"({"t":"view","epoch":3,"turnId":"t1","seq":1,"state":"reply","payload":{"replyText":"hi","typeRow":true}})",
        R"({"t":"composeDraftRestore","sessionId":"s1","text":"hello","epoch":2,"requestId":"r1"})",
        R"({"t":"composeDraftRestore","sessionId":"s1","text":"hello","epoch":4,"requestId":"r2"})",
        R"({"t":"composeDraftFlush","requestId":"f1"})",
        R"({"t":"composePrefill","sessionId":"s1","clientId":"nq-1","text":"never over a draft"})",
        R"({"t":"composeDraftRestore","sessionId":"s2","text":"","epoch":4,"requestId":"r3"})",
        R"({"t":"composePrefill","sessionId":"s2","clientId":"nq-2","text":"again","note":"Back"})",
        R"({"t":"view","epoch":2,"turnId":"old","seq":1,"state":"reply","payload":{}})",
        R"({"t":"view","epoch":5,"turnId":"t2","seq":1,"state":"dormant","payload":{}})",
        R"({"t":"composeDraftFlush","requestId":"f2"})",
        R"({"t":"composeDraftRestore","sessionId":7,"text":"x","epoch":6,"requestId":"mistyped"})",
        R"({"t":"composeDraftFlush","requestId":["mistyped"]})",
    };
    // State and restore lines carry the gate's epoch, 3 until the view of epoch 5, while draft
    // lines carry the larger one: max(4, 3) = 4 after r2, then max(4, 5) = 5. An applied restore
    // reports the new state before its own reply, and a flush reply comes after the draft it
    // flushed. A draft from a prefill keeps naming its submission, even under the new turn t2.
    const std::vector<std::string> expected{
        R"({"t":"composeDraftRestored","epoch":3,"turnId":"t1","sessionId":"s1","requestId":"r1","applied":false})",
        R"({"t":"composeState","epoch":3,"turnId":"t1","focused":false,"hasText":true,"holds":true})",
        R"({"t":"composeDraftRestored","epoch":3,"turnId":"t1","sessionId":"s1","requestId":"r2","applied":true})",
        R"({"t":"composeDraftChanged","epoch":4,"turnId":"t1","sessionId":"s1","text":"hello"})",
        R"({"t":"composeDraftFlushed","epoch":4,"turnId":"t1","requestId":"f1","sessionId":"s1"})",
        R"({"t":"composeState","epoch":3,"turnId":"t1","focused":false,"hasText":false,"holds":false})",
        R"({"t":"composeDraftRestored","epoch":3,"turnId":"t1","sessionId":"s2","requestId":"r3","applied":true})",
        R"({"t":"composeDraftChanged","epoch":4,"turnId":"t1","sessionId":"s2","text":"again","restoredSubmissionId":"nq-2"})",
        R"({"t":"composeState","epoch":3,"turnId":"t1","focused":false,"hasText":true,"holds":true})",
        R"({"t":"log","msg":"drop view dropEpoch"})",
        R"({"t":"composeState","epoch":5,"turnId":"t2","focused":false,"hasText":false,"holds":false})",
        R"({"t":"composeDraftChanged","epoch":5,"turnId":"t2","sessionId":"s2","text":"again","restoredSubmissionId":"nq-2"})",
        R"({"t":"composeDraftFlushed","epoch":5,"turnId":"t2","requestId":"f2","sessionId":"s2"})",
    };
    // Other line types, such as heightSettled, are ignored here, so new ones do not break the
    // test. "log" is kept so that an unexpected log line fails the comparison too.
    const std::vector<std::string> kept{"composeDraftRestored", "composeDraftFlushed", "composeDraftChanged", "composeState",
                                        "log"};
    ChildProcess child(programPath("notch-surface"));
    for (const auto& message : messages) child.writeLine(message);
    child.closeStdin();
    auto lines = child.readAllLines(30);
    EXPECT_EQ(child.wait(30), 0);
    std::vector<std::string> got;
    for (const auto& line : lines) {
        auto object = platform::Json::parse(line, nullptr, false);
        ASSERT_TRUE(object.is_object()) << line;
        const std::string type = object.value("t", "");
        // The raw line is stored, not the parsed object, so the comparison also fixes key order
        // and spacing.
        if (std::find(kept.begin(), kept.end(), type) != kept.end()) got.push_back(line);
    }
    EXPECT_EQ(got, expected);
}

// The host asks for the compose field: it takes the keyboard once the view is up,
// and the host hears of the focus; a view that does not ask leaves it alone.
TEST(ComposeProgram, AFocusRequestFocusesTheFieldAndTheHostHearsOfIt) {
    // Compared as a whole line, so key order counts. Focus alone makes "holds" true, although the
    // field is still empty.
    const std::string focused = R"({"t":"composeState","epoch":3,"turnId":"t1","focused":true,"hasText":false,"holds":true})";
    for (bool asked : {true, false}) {
        ChildProcess child(programPath("notch-surface"));
        child.writeLine(
            std::string(R"({"t":"view","epoch":3,"turnId":"t1","seq":1,"state":"reply","payload":{"replyText":"hi",)") +
            R"("typeRow":true,"composeFocus":)" + (asked ? "true" : "false") + "}}");
        // The shape settles many turns after the focus task was queued.
        std::vector<std::string> lines;
        // Stdin stays open through this loop, because closing it lets the program end, perhaps
        // before the queued focus task has run. The loop also stops when readLine gives no line,
        // and the counts below then decide.
        while (auto line = child.readLine(10)) {
            lines.push_back(*line);
            if (line->find(R"("t":"heightSettled")") != std::string::npos) break;
        }
        child.closeStdin();
        // Lines printed after the height settled are added, so a late or repeated focus report is
        // counted as well.
        for (auto& line : child.readAllLines(30)) lines.push_back(line);
        EXPECT_EQ(child.wait(30), 0) << asked;
        const auto found = std::count(lines.begin(), lines.end(), focused);
        // Exactly one line when asked: a second identical report would fail, just as a missing one
        // does.
        EXPECT_EQ(found, asked ? 1 : 0) << (asked ? "the field takes the keyboard" : "nobody asked for the field");
    }
}

} // namespace
