#include "hands-executor/scripts/ReplyReaders.h"
#include "hands-executor/scripts/ScriptDates.h"
#include "hands-executor/scripts/ScriptFailure.h"
#include "hands-executor/scripts/ScriptResults.h"
#include "tests/hands-executor/scripts/ScriptZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using platform::Json;
using platform::desktop::Descriptor;
namespace scripts = hands::HandsScripts;
using scripts::Verb;

namespace {

class Results : public ScriptZone {
protected:
    void SetUp() override { useZone("Europe/Berlin"); }
};

const Descriptor m = Descriptor::missingValue();
Descriptor t(const char* value) { return Descriptor::text(value); }
Descriptor d(double seconds) { return Descriptor::date(seconds); }
Descriptor b(bool value) { return Descriptor::boolean(value); }
Descriptor L(std::vector<Descriptor> items) { return Descriptor::list(std::move(items)); }

// 2024-05-01 09:30 UTC (11:30 in Berlin), and midnights of 1 and 2 May in Berlin.
constexpr double moment = 1714555800, firstMay = 1714514400, secondMay = 1714600800;
// 1 January 10000, UTC: past every date the host can be given.
constexpr double farFuture = 253402300800;

Json decoded(Verb verb, const Descriptor& reply) { return scripts::decode(scripts::Request{verb, {}, std::nullopt}, reply); }

bool failsWithShape(const std::function<void()>& read) {
    try {
        read();
    } catch (const scripts::Failure& failure) {
        return failure == scripts::shape();
    }
    return false;
}

} // namespace

TEST_F(Results, EveryVerbsSuccessAnswerBecomesItsResult) {
    struct Case {
        Verb verb;
        Descriptor reply;
        const char* result;
    };
    const std::vector<Case> cases = {
        {Verb::notesCreate, L({t("created"), t("n1"), t("Note"), t("Folder"), t("f1")}),
         R"({"status":"created","note":{"id":"n1","name":"Note","folder":"Folder","folderId":"f1"}})"},
        {Verb::notesAppend, L({t("appended"), t("n1"), t("Note"), t("Folder"), Descriptor::utf8Text("f1")}),
         R"({"status":"appended","note":{"id":"n1","name":"Note","folder":"Folder","folderId":"f1"}})"},
        {Verb::notesFind,
         L({t("found"), L({L({t("n1"), t("A"), t("F"), t("f1"), t("body"), d(moment), d(moment + 60)}),
                           L({t("n2"), t("B"), t("F"), t("f1"), m, m, d(farFuture)})})}),
         R"({"status":"found","notes":[
             {"id":"n1","name":"A","folder":"F","folderId":"f1","text":"body",
              "createdAt":"2024-05-01T11:30:00+02:00","modifiedAt":"2024-05-01T11:31:00+02:00"},
             {"id":"n2","name":"B","folder":"F","folderId":"f1","text":"","unreadableDates":["modifiedAt"]}]})"},
        {Verb::notesFind, L({t("found"), L({})}), R"({"status":"found","notes":[]})"},
        {Verb::remindersAdd, L({t("created"), t("r1"), t("Milk"), t("Home"), t("l1"), d(moment), m}),
         R"({"status":"created","reminder":{"id":"r1","name":"Milk","list":"Home","listId":"l1","dueDate":"2024-05-01T11:30:00+02:00"}})"},
        {Verb::remindersList,
         L({t("listed"), L({L({t("r1"), t("Milk"), t("Home"), t("l1"), b(false), m, d(firstMay), t("2 litres")}),
                            L({t("r2"), t("Bread"), t("Home"), t("l1"), Descriptor("true"), m, m, t("")})})}),
         R"({"status":"listed","reminders":[
             {"id":"r1","name":"Milk","list":"Home","listId":"l1","completed":false,"allDayDueDate":"2024-05-01","notes":"2 litres"},
             {"id":"r2","name":"Bread","list":"Home","listId":"l1","completed":true}]})"},
        // Written rows escape their texts, repair bytes that are not UTF-8 as every reply does, and
        // name the dates they cannot write.
        {Verb::remindersList,
         L({t("listed"), L({L({t("r1"), t("Say \"hi\"\n"), t("H\xff"), t("l1"), b(true), d(farFuture), d(farFuture), m})})}),
         R"({"status":"listed","reminders":[{"id":"r1","name":"Say \"hi\"\n","list":"H\ufffd","listId":"l1","completed":true,
             "unreadableDates":["dueDate","allDayDueDate"]}]})"},
        {Verb::remindersList, L({t("listed"), L({})}), R"({"status":"listed","reminders":[]})"},
        {Verb::remindersComplete, L({t("completed"), t("r1"), t("Milk"), t("Home"), t("l1")}),
         R"({"status":"completed","reminder":{"id":"r1","name":"Milk","list":"Home","listId":"l1"}})"},
        {Verb::calendarAddEvent,
         L({t("created"), t("e1"), t("Standup"), t("Work"), d(moment), d(moment + 1800), b(false), t("Room 4")}),
         R"({"status":"created","event":{"id":"e1","title":"Standup","calendar":"Work","allDay":false,
             "start":"2024-05-01T11:30:00+02:00","end":"2024-05-01T12:00:00+02:00","location":"Room 4"}})"},
        {Verb::calendarListEvents,
         L({t("listed"), L({L({t("e1"), m, t("Work"), d(firstMay), d(secondMay), b(true), t(""), t("desc"), t("FREQ=WEEKLY")}),
                            L({t("e2"), t("Same"), t("Work"), d(firstMay), d(firstMay), Descriptor("true"), m, m, t("")}),
                            L({t("e3"), t("Late"), t("Work"), d(moment), d(farFuture), Descriptor("fals"), m, t(""), m})})}),
         R"({"status":"listed","events":[
             {"id":"e1","title":"","calendar":"Work","allDay":true,"start":"2024-05-01","end":"2024-05-01",
              "notes":"desc","recurrence":"FREQ=WEEKLY"},
             {"id":"e2","title":"Same","calendar":"Work","allDay":true,"start":"2024-05-01","end":"2024-05-01"},
             {"id":"e3","title":"Late","calendar":"Work","allDay":false,"start":"2024-05-01T11:30:00+02:00",
              "unreadableDates":["end"]}]})"},
        {Verb::messagesSend, L({t("sent"), t("chat1")}), R"({"status":"sent","chat":{"id":"chat1"}})"},
        {Verb::messagesPrepare, L({t("ready")}), R"({"status":"ready"})"},
        {Verb::messagesLookup, L({t("found")}), R"({"status":"found"})"},
    };
    for (const auto& c : cases) {
        // As the host reads it: a listing's rows come written ahead.
        std::string written = platform::writeJson(decoded(c.verb, c.reply)).value_or("unwritable");
        EXPECT_EQ(Json::parse(written), Json::parse(c.result)) << scripts::rawValue(c.verb) << ": " << written;
    }
}

TEST_F(Results, NotFoundAndAmbiguousAnswersNameWhatTheHostMayChoose) {
    struct Case {
        Verb verb;
        Descriptor reply;
        const char* result;
    };
    const std::vector<Case> cases = {
        {Verb::notesCreate, L({t("not_found"), t("folder"), L({t("A"), t("B")})}),
         R"({"status":"not_found","missing":"folder","available":["A","B"]})"},
        {Verb::notesAppend, L({t("not_found"), t("note"), L({})}), R"({"status":"not_found","missing":"note","available":[]})"},
        {Verb::remindersComplete, L({t("not_found"), t("reminder"), L({t("x")})}),
         R"({"status":"not_found","missing":"reminder","available":["x"]})"},
        {Verb::calendarListEvents, L({t("not_found"), t("calendar"), L({t("Work")})}),
         R"({"status":"not_found","missing":"calendar","available":["Work"]})"},
        {Verb::messagesLookup, L({t("not_found"), t("chat"), L({})}),
         R"({"status":"not_found","missing":"chat","available":[]})"},
        {Verb::notesCreate,
         L({t("ambiguous"), t("folder"), L({L({t("f1"), t("Work"), t("iCloud")}), L({t("f2"), t("Work"), t("On My Mac")})})}),
         R"({"status":"ambiguous","kind":"folder","candidates":[
             {"id":"f1","name":"Work","container":"iCloud"},{"id":"f2","name":"Work","container":"On My Mac"}]})"},
        {Verb::remindersAdd,
         L({t("ambiguous"), t("list"), L({L({t("l1"), t("Home"), t("iCloud")}), L({t("l2"), t("Home"), t("Exchange")})})}),
         R"({"status":"ambiguous","kind":"list","candidates":[
             {"id":"l1","name":"Home","container":"iCloud"},{"id":"l2","name":"Home","container":"Exchange"}]})"},
        {Verb::notesAppend,
         L({t("ambiguous"), t("note"),
            L({L({t("n1"), t("Plan"), t("Work"), t("f1")}), L({t("n2"), t("Plan"), t("Home"), t("f2")})})}),
         R"({"status":"ambiguous","kind":"note","candidates":[
             {"id":"n1","name":"Plan","container":"Work","containerId":"f1"},
             {"id":"n2","name":"Plan","container":"Home","containerId":"f2"}]})"},
        {Verb::remindersComplete,
         L({t("ambiguous"), t("reminder"),
            L({L({t("r1"), t("Milk"), t("Home"), t("l1")}), L({t("r2"), t("Milk"), t("Shop"), t("l2")})})}),
         R"({"status":"ambiguous","kind":"reminder","candidates":[
             {"id":"r1","name":"Milk","container":"Home","containerId":"l1"},
             {"id":"r2","name":"Milk","container":"Shop","containerId":"l2"}]})"},
        {Verb::calendarAddEvent, L({t("ambiguous"), t("calendar"), L({L({m, t("Work"), m}), L({m, t("Work"), m})})}),
         R"({"status":"ambiguous","kind":"calendar","candidates":[{"name":"Work"},{"name":"Work"}]})"},
    };
    for (const auto& c : cases) {
        Json result = decoded(c.verb, c.reply);
        EXPECT_EQ(result, Json::parse(c.result)) << scripts::rawValue(c.verb) << ": " << result.dump();
    }
}

TEST_F(Results, AnswersOfAnotherShapeFailAlike) {
    struct Case {
        const char* what;
        Verb verb;
        Descriptor reply;
    };
    const std::vector<Case> cases = {
        {"not a list", Verb::messagesPrepare, t("ready")},
        {"an empty list", Verb::messagesPrepare, L({})},
        {"a status that is no text", Verb::messagesPrepare, L({m})},
        {"a status without its text", Verb::messagesPrepare, L({Descriptor("utxt")})},
        {"another verb's status", Verb::notesCreate, L({t("appended"), t("n1"), t("Note"), t("Folder"), t("f1")})},
        {"a 4-item answer where 5 belong", Verb::notesCreate, L({t("created"), t("n1"), t("Note"), t("Folder")})},
        {"an item longer than its row", Verb::messagesPrepare, L({t("ready"), t("x")})},
        {"a note item of another type", Verb::notesCreate, L({t("created"), t("n1"), b(true), t("Folder"), t("f1")})},
        {"not_found with a kind the verb does not use", Verb::notesCreate, L({t("not_found"), t("list"), L({})})},
        {"not_found from a verb without kinds", Verb::messagesPrepare, L({t("not_found"), t("chat"), L({})})},
        {"not_found without its list", Verb::notesCreate, L({t("not_found"), t("folder")})},
        {"not_found listing a non-text", Verb::notesCreate, L({t("not_found"), t("folder"), L({t("A"), m})})},
        {"a single candidate", Verb::notesCreate, L({t("ambiguous"), t("folder"), L({L({t("f1"), t("W"), t("i")})})})},
        {"ambiguous from a verb that never is", Verb::notesFind,
         L({t("ambiguous"), t("folder"), L({L({t("f1"), t("W"), t("i")}), L({t("f2"), t("W"), t("i")})})})},
        {"ambiguous of another kind", Verb::notesCreate,
         L({t("ambiguous"), t("list"), L({L({t("f1"), t("W"), t("i")}), L({t("f2"), t("W"), t("i")})})})},
        {"a candidate of 3 where 4 belong", Verb::notesAppend,
         L({t("ambiguous"), t("note"), L({L({t("n1"), t("W"), t("i")}), L({t("n2"), t("W"), t("i")})})})},
        {"a calendar candidate with an id", Verb::calendarAddEvent,
         L({t("ambiguous"), t("calendar"), L({L({t("c1"), t("Work"), m}), L({m, t("Work"), m})})})},
        {"a found note row of 6", Verb::notesFind, L({t("found"), L({L({t("n1"), t("A"), t("F"), t("f1"), m, m})})})},
        {"a date that is text", Verb::notesFind, L({t("found"), L({L({t("n1"), t("A"), t("F"), t("f1"), m, t("today"), m})})})},
        {"a date without its value", Verb::remindersAdd,
         L({t("created"), t("r1"), t("M"), t("H"), t("l1"), Descriptor("ldt "), m})},
        {"a completed flag that is text", Verb::remindersList,
         L({t("listed"), L({L({t("r1"), t("M"), t("H"), t("l1"), t("no"), m, m, m})})})},
        {"a boolean without its value", Verb::remindersList,
         L({t("listed"), L({L({t("r1"), t("M"), t("H"), t("l1"), Descriptor("bool"), m, m, m})})})},
        {"an event without a start", Verb::calendarAddEvent,
         L({t("created"), t("e1"), t("T"), t("W"), m, d(moment), b(false), m})},
        {"an event without an end", Verb::calendarAddEvent,
         L({t("created"), t("e1"), t("T"), t("W"), d(moment), m, b(false), m})},
        {"an event row of 7", Verb::calendarListEvents,
         L({t("listed"), L({L({t("e1"), t("T"), t("W"), d(moment), d(moment), b(false), m})})})},
        {"a chat id that is missing", Verb::messagesSend, L({t("sent"), m})},
    };
    for (const auto& c : cases) EXPECT_TRUE(failsWithShape([&] { decoded(c.verb, c.reply); })) << c.what;
}

TEST_F(Results, ReadersGiveTheirValueOrTheSharedFailure) {
    EXPECT_TRUE(failsWithShape([] { scripts::text(m); }));
    EXPECT_EQ(scripts::optionalText(m), std::nullopt);
    EXPECT_EQ(scripts::optionalText(Descriptor::utf8Text("x")), "x");
    EXPECT_TRUE(failsWithShape([] { scripts::optionalText(b(true)); }));
    EXPECT_TRUE(scripts::flag(Descriptor("true")));
    EXPECT_FALSE(scripts::flag(Descriptor("fals")));
    EXPECT_TRUE(scripts::flag(b(true)));
    EXPECT_TRUE(failsWithShape([] { scripts::flag(t("true")); }));
    EXPECT_FALSE(scripts::isMissing(Descriptor::typeCode("null")));
    EXPECT_FALSE(scripts::isMissing(t("msng")));
    EXPECT_EQ(scripts::optionalDate(m), std::nullopt);
    EXPECT_EQ(scripts::optionalDate(d(moment)), moment);
    EXPECT_TRUE(failsWithShape([] { scripts::row(L({t("a"), t("b"), t("c"), t("d")}), 5); }));
    EXPECT_EQ(scripts::row(L({t("a"), t("b")}), 2).size(), 2u);
    EXPECT_TRUE(failsWithShape([] { scripts::items(m); }));
    EXPECT_EQ(scripts::shape().code, "action_failed");
    EXPECT_EQ(scripts::shape().message, "A script verb answered in an unexpected shape");
    EXPECT_EQ(scripts::shape().permission, std::nullopt);
}

TEST_F(Results, DueDatesBeyondTheYear9999AreNamedNotWritten) {
    EXPECT_EQ(scripts::due(d(farFuture), m), Json::parse(R"({"unreadableDates":["dueDate"]})"));
    EXPECT_EQ(scripts::due(m, m), Json::object());
    EXPECT_EQ(scripts::due(d(farFuture), d(-1e12)), Json::parse(R"({"unreadableDates":["dueDate","allDayDueDate"]})"));
    EXPECT_EQ(scripts::due(d(moment), d(firstMay)),
              Json::parse(R"({"dueDate":"2024-05-01T11:30:00+02:00","allDayDueDate":"2024-05-01"})"));
    auto reminder = decoded(Verb::remindersAdd, L({t("created"), t("r1"), t("M"), t("H"), t("l1"), d(farFuture), m}));
    EXPECT_EQ(reminder["reminder"],
              Json::parse(R"({"id":"r1","name":"M","list":"H","listId":"l1","unreadableDates":["dueDate"]})"));
}

TEST_F(Results, DatesAreWrittenInTheCurrentZone) {
    // 23:30 on 1 May in Berlin is still 1 May there.
    EXPECT_EQ(scripts::dayText(1714599000), "2024-05-01");
    EXPECT_EQ(scripts::instant(1714599000), "2024-05-01T23:30:00+02:00");
    EXPECT_EQ(scripts::instant(1714599000.999), "2024-05-01T23:30:00+02:00");
    // In 1890 Berlin kept its local mean time, 53 minutes 28 seconds ahead: no
    // internet date-time can carry that offset, so the moment is written in UTC.
    EXPECT_EQ(scripts::instant(-2524478400), "1890-01-01T12:00:00Z");
    EXPECT_EQ(scripts::dayText(-2524478400), "1890-01-01");
    // The last second of 9999 in UTC is already 10000 in Berlin.
    EXPECT_EQ(scripts::instant(farFuture - 1), std::nullopt);
    EXPECT_EQ(scripts::dayText(farFuture - 1), std::nullopt);
    EXPECT_EQ(scripts::instant(std::nan("")), std::nullopt);

    useZone("XMT-0:53:28");
    EXPECT_EQ(scripts::instant(moment), "2024-05-01T09:30:00Z");
    useZone("America/St_Johns");
    EXPECT_EQ(scripts::instant(moment), "2024-05-01T07:00:00-02:30");
    useZone("UTC");
    EXPECT_EQ(scripts::instant(farFuture - 1), "9999-12-31T23:59:59Z");
    EXPECT_EQ(scripts::instant(-62135596800), "0001-01-01T00:00:00Z");
    EXPECT_EQ(scripts::instant(-62135596801), std::nullopt);
}

TEST(ScriptFailure, AHandlerErrorBecomesOneOfFiveFailures) {
    struct Case {
        std::optional<Json> error;
        Verb verb;
        bool timedOut, mayHaveWritten;
        scripts::Failure failure;
    };
    const std::vector<Case> cases = {
        {Json{{"errorNumber", -1744}},
         Verb::notesCreate,
         false,
         false,
         {"automation_permission_required", "macOS is asking whether Vesk may control Notes", "automation"}},
        {Json{{"errorNumber", -1743}},
         Verb::calendarListEvents,
         true,
         false,
         {"automation_permission_denied",
          "This Mac does not allow Vesk to control Calendar; it can be turned on in System Settings, Privacy & Security, "
          "Automation",
          "automation"}},
        {Json{{"errorNumber", -1743.0}},
         Verb::messagesSend,
         false,
         true,
         {"automation_permission_denied",
          "This Mac does not allow Vesk to control Messages; it can be turned on in System Settings, Privacy & Security, "
          "Automation",
          "automation"}},
        {Json{{"errorNumber", -1712}},
         Verb::remindersAdd,
         false,
         true,
         {"timeout", "Reminders did not finish reminders.add in time; it may have partially completed", std::nullopt}},
        {Json{{"errorNumber", -2700}},
         Verb::notesFind,
         true,
         false,
         {"timeout", "Notes did not finish notes.find in time", std::nullopt}},
        {Json{{"errorNumber", -600}},
         Verb::messagesSend,
         false,
         true,
         {"action_failed", "Messages quit while messages.send was running; it may have partially completed", std::nullopt}},
        {Json{{"errorNumber", -609}},
         Verb::remindersList,
         false,
         false,
         {"action_failed", "Reminders quit while reminders.list was running", std::nullopt}},
        {std::nullopt,
         Verb::calendarListEvents,
         false,
         false,
         {"action_failed", "calendar.list_events failed in Calendar (0)", std::nullopt}},
        {Json{{"errorNumber", "-1743"}},
         Verb::notesAppend,
         false,
         true,
         {"action_failed", "notes.append failed in Notes (0); it may have partially completed", std::nullopt}},
        {Json{{"errorNumber", -10000}, {"message", "x"}},
         Verb::remindersComplete,
         false,
         false,
         {"action_failed", "reminders.complete failed in Reminders (-10000)", std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scripts::scriptFailure(c.error, c.verb, c.timedOut, c.mayHaveWritten), c.failure) << c.failure.message;
}

TEST(ScriptTimings, MillisecondsAreWholeAndNeverNegative) {
    const std::pair<double, double> cases[] = {
        {-0.2, 0}, {0.0015, 2}, {0.0014, 1}, {0, 0}, {2.5, 2500}, {std::nan(""), 0},
    };
    for (const auto& [seconds, ms] : cases) EXPECT_EQ(scripts::milliseconds(seconds), ms) << seconds;
}

TEST(ScriptVerbs, TheTablesListEveryVerbInOrder) {
    std::vector<std::string> names;
    for (Verb verb : scripts::allVerbs) {
        names.emplace_back(scripts::rawValue(verb));
        EXPECT_EQ(scripts::verbNamed(scripts::rawValue(verb)), verb);
        EXPECT_EQ(scripts::fields(verb).front(), "verb");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"notes.create", "notes.append", "notes.find", "reminders.add", "reminders.list",
                                               "reminders.complete", "calendar.add_event", "calendar.list_events",
                                               "messages.send", "messages.prepare", "messages.lookup"}));
    EXPECT_EQ(scripts::handler(Verb::calendarAddEvent), "vesk_calendar_add_event");
    EXPECT_EQ(scripts::rawValue(scripts::app(Verb::messagesSend)), "com.apple.MobileSMS");
    EXPECT_EQ(scripts::data(scripts::App::calendar), scripts::DataKind::calendars);
    EXPECT_EQ(scripts::data(scripts::App::notes), std::nullopt);
    EXPECT_TRUE(scripts::writes(Verb::messagesSend));
    EXPECT_FALSE(scripts::writes(Verb::messagesLookup));
    EXPECT_EQ(scripts::verbNamed("Notes.create"), std::nullopt);
}
