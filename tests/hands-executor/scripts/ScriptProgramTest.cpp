// The "script" method driven over the executor's pipes, input held open until each
// reply has arrived.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;

namespace {

// Splices the request together as text, so `id` must need no JSON escaping and `params` must
// itself be valid JSON, though not always an object. A reply that does not come within 30 seconds
// is recorded as a failure and becomes a null Json, so the caller's comparison fails too and its
// loop goes on; ASSERT_TRUE cannot be used in a function that returns a value.
Json scriptReply(ChildProcess& child, const std::string& id, const std::string& params) {
    EXPECT_TRUE(child.writeLine(R"({"version":1,"id":")" + id + R"(","method":"script","params":)" + params + "}"));
    auto line = child.readLine(30);
    EXPECT_TRUE(line) << "no reply to " << params;
    return line ? Json::parse(*line) : Json();
}

// Pins the time zone, so that a time without an offset does not depend on the machine that runs
// the test.
ChildProcess executor() {
    return ChildProcess(programPath("hands-executor"), {}, ChildProcess::Options{{"TZ=Europe/Berlin"}, ""});
}

} // namespace

// The executor here has no apps at all, yet not one case answers that an app is not installed: the
// parameters are judged before the app is looked for.
TEST(ScriptProgram, BadParamsAreRefusedWithTheFirstProblemAndNoPermission) {
    // The rows also pin the order of the checks, so some hold two problems and expect the first.
    // An unknown field is named before a missing one: notes.find with `limit` and no query
    // complains about the field. A malformed value also comes before a missing one: `due` 2024-5-1
    // without a title complains about `due`, while 2024-02-29, a real leap day, gets as far as the
    // title. An `id` of null is invalid before it can count as a second choice beside `title`.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({})", "Unknown script verb"},
        {R"({"verb":"notes.open"})", "Unknown script verb"},
        {R"({"verb":"Notes.create","title":"x"})", "Unknown script verb"},
        {R"({"verb":5})", "Unknown script verb"},
        {R"({"verb":null})", "Unknown script verb"},
        {R"({"verb":"notes.find","query":"x","limit":3})", "Unknown field for notes.find"},
        {R"({"verb":"notes.find","limit":3})", "Unknown field for notes.find"},
        {R"({"verb":"messages.prepare","chatId":"c"})", "Unknown field for messages.prepare"},
        {R"({"verb":"notes.create"})", "title is required"},
        {R"({"verb":"notes.create","title":""})", "Invalid title"},
        {R"({"verb":"notes.create","title":null})", "Invalid title"},
        {R"({"verb":"notes.create","title":"t","body":7})", "Invalid body"},
        {R"({"verb":"notes.create","title":"t","folder":"a","folderId":"b"})", "Give at most one of folder or folderId"},
        {R"({"verb":"notes.create","title":"t","folderId":""})", "Invalid folderId"},
        {R"({"verb":"notes.append","title":"t","id":"i"})", "Give exactly one of title or id"},
        {R"({"verb":"notes.append","text":"x"})", "Give exactly one of title or id"},
        {R"({"verb":"notes.append","title":"t","id":null,"text":"x"})", "Invalid id"},
        {R"({"verb":"notes.append","id":"i"})", "text is required"},
        {R"({"verb":"notes.append","id":"i","text":"x","folder":""})", "Invalid folder"},
        {R"({"verb":"notes.find","query":""})", "Invalid query"},
        {R"({"verb":"reminders.list","includeCompleted":1})", "Invalid includeCompleted"},
        {R"({"verb":"reminders.list","includeCompleted":"true"})", "Invalid includeCompleted"},
        {R"({"verb":"reminders.list","includeCompleted":null})", "Invalid includeCompleted"},
        {R"({"verb":"reminders.add","title":"x","due":"2024-02-30"})", "due is not a calendar day"},
        {R"({"verb":"reminders.add","title":"x","due":null})", "Invalid due"},
        {R"({"verb":"reminders.add","due":"2024-5-1"})", "due must be YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
        {R"({"verb":"reminders.add","due":"2024-02-29"})", "title is required"},
        {R"({"verb":"reminders.add","title":"x","list":"a","listId":"b"})", "Give at most one of list or listId"},
        {R"({"verb":"reminders.complete","list":"l"})", "Give exactly one of title or id"},
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-01","end":"2024-05-01T10:00"})",
         "start and end must both be days or both be times"},
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-01"})", "start and end are required"},
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-01T10:00","end":"2024-05-01T09:00"})",
         "end is before start"},
        {R"({"verb":"calendar.add_event","start":"2024-05-01T09:30+19:00","end":"2024-05-01T10:00"})", "Invalid start offset"},
        {R"({"verb":"calendar.add_event","start":"2024-05-01 09:30","end":"2024-05-01T10:00"})", "Invalid start time"},
        {R"({"verb":"calendar.add_event","start":"2024-05-01T09:30","end":"2024-05-01T10:00:61"})", "Invalid end seconds"},
        {R"({"verb":"calendar.add_event","start":"2024-5-1","end":"2024-05-01"})",
         "start must be YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
        {R"({"verb":"calendar.add_event","start":"2024-05-01","end":"2024-05-01","title":"x"})", "calendar is required"},
        {R"({"verb":"calendar.list_events","from":"2024-05-01T10:00","to":"2024-05-01T10:00"})", "to is before from"},
        {R"({"verb":"calendar.list_events","to":"2024-05-01"})", "from and to are required"},
        {R"({"verb":"calendar.list_events","from":"2024-05-01","to":"2024-05-01","calendar":3})", "Invalid calendar"},
        {R"({"verb":"messages.send","chatId":"c","text":"t","notAfterMs":0})", "Invalid notAfterMs"},
        {R"({"verb":"messages.send","chatId":"c","text":"t","notAfterMs":-1})", "Invalid notAfterMs"},
        {R"({"verb":"messages.send","chatId":"c","text":"t","notAfterMs":"1714555800000"})", "Invalid notAfterMs"},
        {R"({"verb":"messages.send","chatId":"c","text":"t","notAfterMs":false})", "Invalid notAfterMs"},
        {R"({"verb":"messages.send","notAfterMs":null})", "Invalid notAfterMs"},
        {R"({"verb":"messages.send","chatId":"c"})", "text is required"},
        {R"({"verb":"messages.lookup"})", "chatId is required"},
    };
    // One process answers the whole table, so a refusal must leave it able to read the next
    // request.
    auto child = executor();
    int n = 0;
    for (const auto& [params, message] : cases) {
        // Gives each case its own id, s0, s1 and so on, so a repeated reply to an earlier case
        // cannot pass for this one.
        std::string id = std::to_string(n++);
        id.insert(id.begin(), 's');
        // Compares the whole reply and not just the message: a `permission` key added to the error
        // would fail here.
        EXPECT_EQ(
            scriptReply(child, id, params),
            (Json{{"version", 1}, {"id", id}, {"ok", false}, {"error", {{"code", "invalid_request"}, {"message", message}}}}))
            << params;
    }
    // The end of input is what lets the executor exit, so this must come before the wait.
    child.closeStdin();
    EXPECT_EQ(child.wait(30), 0);
}

// These requests pass the parameter checks and fail later, on the missing app. Several sit on an
// edge: an empty body, though an empty title is refused; equal start and end times for an event;
// equal days for list_events, though equal times are refused there in the test above. The
// `notAfterMs` of true further down gets past the check that refuses false, and counts as a time
// already gone.
TEST(ScriptProgram, ARequestThatReadsWellIsNeverAnsweredAsDone) {
    // No desktop description: no app is installed, so nothing can run.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"verb":"messages.prepare"})", "Messages is not installed on this Mac"},
        {R"({"verb":"notes.create","title":"t","body":""})", "Notes is not installed on this Mac"},
        {R"({"verb":"notes.append","id":"n1","text":"a\r\nb"})", "Notes is not installed on this Mac"},
        {R"({"verb":"reminders.list","includeCompleted":true})", "Reminders is not installed on this Mac"},
        {R"({"verb":"reminders.add","title":"x","due":"2024-02-29"})", "Reminders is not installed on this Mac"},
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-01T10:00","end":"2024-05-01T10:00"})",
         "Calendar is not installed on this Mac"},
        {R"({"verb":"calendar.list_events","from":"2024-05-01","to":"2024-05-01"})", "Calendar is not installed on this Mac"},
    };
    auto child = executor();
    // The id repeats from case to case, which is enough because the next request is written only
    // after the reply to this one has been read.
    for (const auto& [params, message] : cases) {
        EXPECT_EQ(
            scriptReply(child, "ok", params),
            (Json{{"version", 1}, {"id", "ok"}, {"ok", false}, {"error", {{"code", "action_failed"}, {"message", message}}}}))
            << params;
    }
    // A send launches nothing; its window closed long ago.
    EXPECT_EQ(scriptReply(child, "ok", R"({"verb":"messages.send","chatId":"c","text":"t","notAfterMs":true})")["error"],
              Json::parse(R"({"code":"send_deadline_passed",
                              "message":"Nothing was sent: the time for this send ran out before it reached Messages"})"));
    // Params that are no object never reach the verbs.
    EXPECT_EQ(scriptReply(child, "n", "null")["error"]["message"], "Expected object");
    // Standard error is compared only after the exit, when the executor can add nothing more to
    // it.
    child.closeStdin();
    EXPECT_EQ(child.wait(30), 0);
    EXPECT_EQ(child.stderrText(), "");
}
