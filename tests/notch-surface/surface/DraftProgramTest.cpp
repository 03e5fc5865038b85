// Drafts as the host sends them, and the messages that end an edit, over the
// program's pipes: nothing is logged and the program keeps answering.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

std::string requestId(int n) { return std::string("r").append(std::to_string(n)); }

const std::vector<std::string> drafts{
    R"({"channel":"email","to":"ann@example.com","subject":"Lunch","body":"See you at one."})",
    R"({"channel":"imessage","to":"Bo","text":"On my way"})",
    R"({"channel":"slack","to":"#team","body":"Shipped.","editable":true,"revision":2})",
    R"({"channel":"whatsapp","to":"Mum","body":"Call you later","busy":"send"})",
    R"({"channel":"signal","body":"Unknown channel","busy":"save","editable":true})",
    R"({"meta":"Reply to Ann","channel":"email","body":"A long email","bodyCapped":true,"editable":true})",
    R"({"channel":"email","body":"   ","editable":true})",
    R"({"channel":7,"to":[],"subject":{},"body":5,"text":null,"revision":"x","busy":1,"editable":"yes"})",
    R"({})",
    R"("not a draft")",
};

TEST(DraftProgram, DraftsOfEveryKindAndTheEditEndingMessagesLogNothing) {
    for (const char* design : {"classic", "neo"}) {
        ChildProcess child(programPath("notch-surface"));
        child.writeLine(std::string(R"({"t":"config","tokens":{"design":")") + design + R"("}})");
        int seq = 0;
        int flushes = 0;
        auto flush = [&] { child.writeLine(R"({"t":"composeDraftFlush","requestId":")" + requestId(++flushes) + R"("})"); };
        for (const auto& draft : drafts) {
            child.writeLine(R"({"t":"view","epoch":3,"turnId":"t","seq":)" + std::to_string(++seq) +
                            R"(,"state":"reply","payload":{"replyText":"Here it is.","draft":)" + draft + "}}");
            child.writeLine(R"({"t":"editCancel"})");
            child.writeLine(R"({"t":"typeSubmitAck","clientId":"nq-abc"})");
            child.writeLine(R"({"t":"typeSubmitAck","clientId":5})");
            child.writeLine(R"({"t":"composePrefill","text":"again","clientId":"nq-abc","note":"Sent back"})");
            child.writeLine(R"({"t":"composePrefill","text":7})");
            flush();
        }
        child.writeLine(R"({"t":"collapse"})");
        flush();
        child.writeLine(R"({"t":"view","epoch":3,"turnId":"u","seq":)" + std::to_string(++seq) +
                        R"(,"state":"reply","payload":{"draft":)" + drafts[2] + "}}");
        flush();
        child.closeStdin();
        auto lines = child.readAllLines(30);
        EXPECT_EQ(child.wait(30), 0) << design;
        std::vector<std::string> answered;
        for (const auto& line : lines) {
            auto object = platform::Json::parse(line, nullptr, false);
            ASSERT_TRUE(object.is_object()) << line;
            EXPECT_NE(object.value("t", ""), "log") << design << ": " << line;
            if (object.value("t", "") == "composeDraftFlushed") answered.push_back(object.value("requestId", ""));
        }
        std::vector<std::string> expected;
        for (int i = 1; i <= flushes; ++i) expected.push_back(requestId(i));
        EXPECT_EQ(answered, expected) << design;
    }
}

} // namespace
