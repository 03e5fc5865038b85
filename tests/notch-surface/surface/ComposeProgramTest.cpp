// The compose messages as the host sends them, over the program's pipes: acks
// and prefills of every shape, and a collapse, leave the program quiet and
// answering.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

TEST(ComposeProgram, AcksPrefillsAndCollapseLogNothingAndTheProgramAnswersOn) {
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
    for (const char* state : {"dormant", "thinking", "reply"}) {
        ChildProcess child(programPath("notch-surface"));
        child.writeLine(std::string(R"({"t":"view","epoch":2,"turnId":"t","seq":1,"state":")") + state +
                        R"(","payload":{"transcript":"q","pending":true,"queued":[{"id":"nq-1","text":"hi"}]}})");
        for (const auto& message : messages) child.writeLine(message);
        child.writeLine(R"({"t":"composeDraftFlush","requestId":"last"})");
        child.closeStdin();
        auto lines = child.readAllLines(30);
        EXPECT_EQ(child.wait(30), 0) << state;
        bool answered = false;
        for (const auto& line : lines) {
            auto object = platform::Json::parse(line, nullptr, false);
            ASSERT_TRUE(object.is_object()) << line;
            EXPECT_NE(object.value("t", ""), "log") << state << ": " << line;
            if (object.value("t", "") == "composeDraftFlushed" && object.value("requestId", "") == "last") answered = true;
        }
        EXPECT_TRUE(answered) << state;
    }
}

} // namespace
