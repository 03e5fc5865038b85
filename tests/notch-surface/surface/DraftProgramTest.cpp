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

// The same builder names the requests sent and the answers expected, "r1", "r2" and so on, so the
// two lists can be compared directly.
std::string requestId(int n) { return std::string("r").append(std::to_string(n)); }

// Raw JSON text, spliced into a view's payload as it stands. That is how wrong types, an empty
// object and a bare string can take the draft's place while the line around them stays valid JSON.
// The order matters: index 2, the editable one with a revision, is sent again after the collapse.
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
        // Raised before use and never reset within a process, so the ten drafts go out as 1 to 10
        // and the view of turn "u" as 11.
        int seq = 0;
        int flushes = 0;
        // Counts as it sends: ten drafts and two later flushes make r1 to r12, and the final count
        // tells how many answers to expect.
        auto flush = [&] { child.writeLine(R"({"t":"composeDraftFlush","requestId":")" + requestId(++flushes) + R"("})"); };
        for (const auto& draft : drafts) {
            child.writeLine(R"({"t":"view","epoch":3,"turnId":"t","seq":)" + std::to_string(++seq) +
                            R"(,"state":"reply","payload":{"replyText":"Here it is.","draft":)" + draft + "}}");
            child.writeLine(R"({"t":"editCancel"})");
            child.writeLine(R"({"t":"typeSubmitAck","clientId":"nq-abc"})");
            child.writeLine(R"({"t":"typeSubmitAck","clientId":5})");
            child.writeLine(R"({"t":"composePrefill","text":"again","clientId":"nq-abc","note":"Sent back"})");
            child.writeLine(R"({"t":"composePrefill","text":7})");
            // One flush per draft, so a draft that silences the program shows as missing answers
            // from its id on.
            flush();
        }
        child.writeLine(R"({"t":"collapse"})");
        flush();
        child.writeLine(R"({"t":"view","epoch":3,"turnId":"u","seq":)" + std::to_string(++seq) +
                        R"(,"state":"reply","payload":{"draft":)" + drafts[2] + "}}");
        flush();
        // The input is closed before reading, since the test wants all output up to the program's
        // end and then its exit code.
        child.closeStdin();
        auto lines = child.readAllLines(30);
        EXPECT_EQ(child.wait(30), 0) << design;
        std::vector<std::string> answered;
        for (const auto& line : lines) {
            // Exceptions are off, so a line that is not JSON comes back as a discarded value and
            // fails the check below instead of throwing.
            auto object = platform::Json::parse(line, nullptr, false);
            ASSERT_TRUE(object.is_object()) << line;
            EXPECT_NE(object.value("t", ""), "log") << design << ": " << line;
            if (object.value("t", "") == "composeDraftFlushed") answered.push_back(object.value("requestId", ""));
        }
        std::vector<std::string> expected;
        for (int i = 1; i <= flushes; ++i) expected.push_back(requestId(i));
        // Comparing whole lists catches an answer that is lost, repeated or out of order.
        EXPECT_EQ(answered, expected) << design;
    }
}

} // namespace

namespace {

// Only the draft events among the program's lines.
std::vector<platform::Json> draftEvents(const std::vector<std::string>& lines) {
    std::vector<platform::Json> out;
    for (const auto& line : lines) {
        auto object = platform::Json::parse(line, nullptr, false);
        // A line that is not an object gets an empty type and is passed over; this helper does not
        // judge the output.
        const std::string type = object.is_object() ? object.value("t", "") : "";
        if (type == "draftEditDirty" || type == "draftEditFocus" || type == "editEnded" || type == "editSubmit")
            out.push_back(object);
    }
    return out;
}

TEST(DraftProgram, TheFirstDirtinessGoesOutStampedAndOnlyChangesFollow) {
    ChildProcess child(programPath("notch-surface"));
    int seq = 0;
    auto view = [&](const std::string& draft) {
        child.writeLine(R"({"t":"view","epoch":3,"turnId":"t","seq":)" + std::to_string(++seq) +
                        R"(,"state":"reply","payload":{"replyText":"Here it is.","draft":)" + draft + "}}");
    };
    view(R"({"body":"See you at one.","editable":true,"revision":1})");
    child.writeLine(R"({"t":"editCancel"})");
    view(R"({"body":"See you at two.","editable":true,"revision":2})");
    view(R"("not a draft")");
    // Its answer is not one of the types draftEvents keeps, so it does not count below.
    child.writeLine(R"({"t":"composeDraftFlush","requestId":"end"})");
    child.closeStdin();
    auto lines = child.readAllLines(30);
    EXPECT_EQ(child.wait(30), 0);
    const auto events = draftEvents(lines);
    ASSERT_EQ(events.size(), 1u) << "nothing the host pushed was edited, so only the first dirtiness goes out";
    // The dumped text is compared, so the order of the keys counts as well as the epoch and turn
    // of the view.
    EXPECT_EQ(events[0].dump(), R"({"t":"draftEditDirty","epoch":3,"turnId":"t","dirty":false})");
}

} // namespace
