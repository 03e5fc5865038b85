// The controls as the host meets them: views of every state, in both designs,
// with payload values of the wrong type and with full payloads, over the
// program's pipes.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using vesk::test::ChildProcess;
using vesk::test::programPath;

// Runs the real program as a child process, writes config, view and flush messages to it as lines
// of JSON, and reads back everything it prints. Each view is followed by a flush request with a
// numbered id, and the ordered answers show that the program got past each view. The tests differ
// only in the payloads they feed through this one check.
std::string requestId(int n) { return std::string("r").append(std::to_string(n)); }

// Known keys carry the wrong JSON type, such as a number for a message or the string "true" for a
// flag.
const char* const mistyped = R"({"message":5,"items":"x","chips":{"a":1},"draft":"text","queued":7,"history":"h",)"
                             R"("count":"2","card":[1],"actionReceipt":3,"transcript":false,"hotkeyGlyph":1,)"
                             R"("workingLine":[],"replyText":9,"dropActions":"yes","retryable":"true","needsAuth":1,)"
                             R"("composeRows":"x","draftSliver":"1","companion":5,"via":3,"typeRow":"1","mic":0})";

// Lab keys are ignored for the host, whatever their values.
const char* const wellTyped = R"({"message":"It broke","retryable":true,"needsAuth":true,"chips":["a.txt","b.txt"],)"
                              R"("dropActions":true,"actionReceipt":"Sent","replyText":"Done.","transcript":"Send it",)"
                              R"("items":[{"message":"Lunch moved: now at one","at":1700000000}],"count":1,)"
                              R"("hotkeyGlyph":"x","_esc":"x","_sent":0,"_pres":[]})";

// Each view in turn, in both designs: every flush request is answered in
// order, stamped with the view's epoch, and nothing is logged.
void expectQuiet(const std::vector<std::pair<std::string, std::string>>& views) {
    for (const char* design : {"classic", "neo"}) {
        // Each design gets a process of its own, so nothing carries over from the first run to the
        // second.
        ChildProcess child(programPath("notch-surface"));
        child.writeLine(std::string(R"({"t":"config","tokens":{"design":")") + design + R"("}})");
        // Counts from 1 and serves both as the view's sequence number and as the number in the
        // request id.
        int seq = 0;
        for (const auto& [state, payload] : views) {
            ++seq;
            child.writeLine(R"({"t":"view","epoch":3,"turnId":"t","seq":)" + std::to_string(seq) + R"(,"state":")" + state +
                            R"(","payload":)" + payload + "}");
            child.writeLine(R"({"t":"composeDraftFlush","requestId":")" + requestId(seq) + R"("})");
        }
        // The end of input lets the program finish, which the exit status below depends on.
        child.closeStdin();
        auto lines = child.readAllLines(30);
        auto status = child.wait(30);
        EXPECT_EQ(status, 0) << design;
        std::vector<std::string> answered;
        for (const auto& line : lines) {
            // Exceptions are off, so a line that is not JSON becomes a non-object and fails the
            // assertion below with its text.
            auto object = platform::Json::parse(line, nullptr, false);
            ASSERT_TRUE(object.is_object()) << line;
            EXPECT_NE(object.value("t", ""), "log") << design << ": " << line;
            if (object.value("t", "") == "composeDraftFlushed") {
                answered.push_back(object.value("requestId", ""));
                // The default of -1 makes a missing epoch fail as well as a wrong one.
                EXPECT_EQ(object.value("epoch", -1), 3);
            }
        }
        std::vector<std::string> expected;
        for (int i = 1; i <= seq; ++i) expected.push_back(requestId(i));
        // Comparing whole lists catches a lost, repeated or reordered answer.
        EXPECT_EQ(answered, expected) << design;
    }
}

// Each state in turn with one payload.
void expectQuietViews(const char* payload) {
    std::vector<std::pair<std::string, std::string>> views;
    // Reply comes twice, so it is entered once from thinking and once from a notification.
    for (const char* state : {"dormant", "hint", "listening", "thinking", "reply", "error", "notice", "notif", "reply"})
        views.emplace_back(state, payload);
    expectQuiet(views);
}

TEST(ControlsProgram, MistypedViewsOfEveryStateLogNothingAndTheProgramKeepsAnswering) { expectQuietViews(mistyped); }

TEST(ControlsProgram, FullViewsOfEveryStateLogNothingAndTheProgramKeepsAnswering) { expectQuietViews(wellTyped); }

TEST(ControlsProgram, NotificationViewsWithOddTimesLogNothingAndTheProgramKeepsAnswering) {
    // The list has thirteen entries, and the count of 11 covers only the objects, leaving out the
    // bare 7 and "text". The times range from far outside any calendar to values that are no
    // number at all, and a good entry stands last, after all the odd ones.
    const std::string items =
        R"({"items":[{"message":"Far future","at":1e300},{"message":"Far past","at":-1e300},{"message":"Text","at":"soon"},)"
        R"({"message":"Object","at":{"s":1}},{"message":"List","at":[1]},{"message":"Null","at":null},{"at":true},)"
        R"({"message":"Milliseconds","at":1790000000000},{"message":"Negative","at":-5},{"message":"","at":""},)"
        R"(7,"text",{"id":"x","message":"Kept — the rest","at":1700000000}],"count":11})";
    // The context mixes usable rows with one whose text is a number and one with no text.
    const std::string card = R"({"who":"Ana","message":"Standup moved","meta":"Calendar","link":"https://example.com/m",)"
                             R"("notifContext":[{"text":"See https://example.com/a."},{"text":5},{"x":1},{"text":"Later"}]})";
    // The odd list comes first and again last, so it is met both on a fresh program and after the
    // other layouts.
    expectQuiet({{"notif", items},
                 {"notif", R"({"items":[],"count":0,"message":"x"})"},
                 {"notif", card},
                 {"reply", card},
                 {"notif", R"({"count":3})"},
                 {"notif", R"({"count":1,"draftSliver":true})"},
                 {"notif", items}});
}

} // namespace
