#include "hands-executor/scripts/NoteHTML.h"
#include "hands-executor/scripts/ScriptDates.h"
#include "hands-executor/scripts/ScriptFailure.h"
#include "hands-executor/scripts/ScriptRequest.h"
#include "tests/hands-executor/scripts/ScriptZone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using platform::Json;
using platform::desktop::Descriptor;
namespace scripts = hands::HandsScripts;

namespace {

class Parse : public ScriptZone {
protected:
    void SetUp() override { useZone("Europe/Berlin"); }
};

const Descriptor missing = Descriptor::missingValue();
Descriptor text(const char* value) { return Descriptor::text(value); }
Descriptor date(double seconds) { return Descriptor::date(seconds); }
Descriptor boolean(bool value) { return Descriptor::boolean(value); }

// The message of the failure parsing gives, or "" when it parses.
std::string failureOf(const Json& params) {
    try {
        scripts::parse(params);
        return "";
    } catch (const scripts::Failure& failure) {
        EXPECT_EQ(failure.code, "invalid_request");
        EXPECT_EQ(failure.permission, std::nullopt);
        return failure.message;
    }
}

} // namespace

TEST_F(Parse, EachVerbGivesItsHandlerArgumentsInOrder) {
    struct Case {
        const char* params;
        scripts::Verb verb;
        std::vector<Descriptor> arguments;
    };
    // Midnight of 29 February 2024 and of 1 and 2 May 2024 in Berlin.
    const double leapDay = 1709161200, firstMay = 1714514400, secondMay = 1714600800;
    const std::vector<Case> cases = {
        {R"({"verb":"notes.create","title":"T","body":"a\r\nb<c>"})",
         scripts::Verb::notesCreate,
         {missing, missing, text("T"), text("a<br>b&lt;c&gt;")}},
        {R"({"verb":"notes.create","title":"T","body":"","folderId":"f1"})",
         scripts::Verb::notesCreate,
         {missing, text("f1"), text("T"), text("")}},
        {R"({"verb":"notes.create","title":"T","folder":"Work"})",
         scripts::Verb::notesCreate,
         {text("Work"), missing, text("T"), text("")}},
        {R"({"verb":"notes.append","id":"n1","text":"x & y","folder":"F"})",
         scripts::Verb::notesAppend,
         {text("F"), missing, text("n1"), text("<div>x &amp; y</div>")}},
        {R"({"verb":"notes.append","title":"Shopping","text":"eggs"})",
         scripts::Verb::notesAppend,
         {missing, text("Shopping"), missing, text("<div>eggs</div>")}},
        {R"({"verb":"notes.find","query":"q"})", scripts::Verb::notesFind, {missing, text("q")}},
        {R"({"verb":"reminders.add","title":"x","due":"2024-02-29","listId":"L1","notes":"n"})",
         scripts::Verb::remindersAdd,
         {missing, text("L1"), text("x"), date(leapDay), boolean(true), text("n")}},
        {R"({"verb":"reminders.add","title":"x","due":"2024-05-01T09:30:15+02:00","list":"Home"})",
         scripts::Verb::remindersAdd,
         {text("Home"), missing, text("x"), date(1714548615), boolean(false), missing}},
        {R"({"verb":"reminders.add","title":"x"})",
         scripts::Verb::remindersAdd,
         {missing, missing, text("x"), missing, boolean(false), missing}},
        {R"({"verb":"reminders.list"})", scripts::Verb::remindersList, {missing, boolean(false)}},
        {R"({"verb":"reminders.list","includeCompleted":true,"list":"L"})",
         scripts::Verb::remindersList,
         {text("L"), boolean(true)}},
        {R"({"verb":"reminders.complete","title":"t"})", scripts::Verb::remindersComplete, {missing, text("t"), missing}},
        // A one-day all-day event ends at the midnight that starts the next day.
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-01","end":"2024-05-01","location":"L"})",
         scripts::Verb::calendarAddEvent,
         {text("W"), text("x"), date(firstMay), date(secondMay), boolean(true), text("L"), missing}},
        // A zero-length timed event is allowed.
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-01T10:00","end":"2024-05-01T10:00","notes":"n"})",
         scripts::Verb::calendarAddEvent,
         {text("W"), text("x"), date(1714550400), date(1714550400), boolean(false), missing, text("n")}},
        {R"({"verb":"calendar.list_events","from":"2024-05-01","to":"2024-05-01"})",
         scripts::Verb::calendarListEvents,
         {missing, date(firstMay), date(secondMay)}},
        {R"({"verb":"calendar.list_events","from":"2024-05-01T09:30Z","to":"2024-05-01T09:31Z","calendar":"C"})",
         scripts::Verb::calendarListEvents,
         {text("C"), date(1714555800), date(1714555860)}},
        {R"({"verb":"messages.send","chatId":"c","text":"hi"})", scripts::Verb::messagesSend, {text("c"), text("hi")}},
        {R"({"verb":"messages.prepare"})", scripts::Verb::messagesPrepare, {}},
        {R"({"verb":"messages.lookup","chatId":"c"})", scripts::Verb::messagesLookup, {text("c")}},
    };
    for (const auto& c : cases) {
        auto request = scripts::parse(Json::parse(c.params));
        EXPECT_EQ(request.verb, c.verb) << c.params;
        EXPECT_EQ(request.arguments, c.arguments) << c.params;
        EXPECT_EQ(request.notAfterMs, std::nullopt) << c.params;
    }
}

TEST_F(Parse, NotAfterMsIsAPositiveFiniteNumber) {
    struct Case {
        const char* value;
        std::optional<double> ms; // none: refused
    };
    const Case cases[] = {
        {"1714555800000.5", 1714555800000.5},
        {"1", 1},
        {"true", 1},
        {"false", std::nullopt},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"\"1714555800000\"", std::nullopt},
        {"null", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const auto& c : cases) {
        for (const char* verb : {R"("messages.send","text":"t")", R"("messages.lookup")"}) {
            auto params = Json::parse(std::string(R"({"verb":)") + verb + R"(,"chatId":"c","notAfterMs":)" + c.value + "}");
            if (c.ms)
                EXPECT_EQ(scripts::parse(params).notAfterMs, c.ms) << params.dump();
            else
                EXPECT_EQ(failureOf(params), "Invalid notAfterMs") << params.dump();
        }
    }
    Json infinite = {{"verb", "messages.lookup"}, {"chatId", "c"}, {"notAfterMs", HUGE_VAL}};
    EXPECT_EQ(failureOf(infinite), "Invalid notAfterMs");
    Json notANumber = {{"verb", "messages.lookup"}, {"chatId", "c"}, {"notAfterMs", std::nan("")}};
    EXPECT_EQ(failureOf(notANumber), "Invalid notAfterMs");
}

TEST_F(Parse, DatesReadTheirFormsInTheZoneTheyName) {
    struct Case {
        Json value;
        std::string failure; // empty: parses
        double start = 0;
        bool allDay = false;
        double nextDay = 0;
    };
    const std::vector<Case> cases = {
        {"2024-05-01T09:30Z", "", 1714555800, false, 1714555800 + 86400},
        {"2024-05-01T09:30:15+02:00", "", 1714548615, false, 1714548615 + 86400},
        {"2024-05-01T09:30:15-00:30", "", 1714557615, false, 1714557615 + 86400},
        {"2024-05-01T09:30+18:00", "", 1714555800 - 18 * 3600, false, 1714555800 - 18 * 3600 + 86400},
        // No zone: Berlin's summer time.
        {"2024-05-01T09:30", "", 1714548600, false, 1714548600 + 86400},
        {"2024-02-29", "", 1709161200, true, 1709161200 + 86400},
        // The 23-hour and 25-hour days still end at the next midnight.
        {"2024-03-31", "", 1711839600, true, 1711922400},
        {"2024-10-27", "", 1729980000, true, 1730070000},
        // Noon before the change to summer time is followed by noon, 23 hours on.
        {"2024-03-30T12:00", "", 1711796400, false, 1711879200},
        // 02:30 does not exist that morning: 03:30 summer time.
        {"2024-03-31T02:30", "", 1711848600, false, 1711848600 + 86400},
        {"0001-01-01T00:00Z", "", -62135596800, false, -62135596800 + 86400},
        {"2024-05-01T09:30+19:00", "Invalid start offset"},
        {"2024-05-01T09:30+02:60", "Invalid start offset"},
        {"2024-05-01T09:30+0200", "Invalid start offset"},
        {"2024-05-01T09:30z", "Invalid start offset"},
        {"2024-05-01T09:30 ", "Invalid start offset"},
        {"2024-05-01 09:30", "Invalid start time"},
        {"2024-05-01T9:30", "Invalid start time"},
        {"2024-05-01T24:00", "Invalid start time"},
        {"2024-05-01T09:60", "Invalid start time"},
        {"2024-05-01T", "Invalid start time"},
        {"2024-05-01T09:30:60", "Invalid start seconds"},
        {"2024-05-01T09:30:5", "Invalid start seconds"},
        {"2024-05-01T09:30:", "Invalid start seconds"},
        {"2024-5-1", "start must be YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
        {"2024-13-01", "start must be YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
        {"2024-05-32", "start must be YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
        {"2024-00-10", "start must be YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
        {"", "start must be YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
        {"2024-02-30", "start is not a calendar day"},
        {"2023-02-29T10:00Z", "start is not a calendar day"},
        {"2024-04-31T10:00+02:00", "start is not a calendar day"},
        {"0000-01-01", "start is not a calendar day"},
        {20240501, "Invalid start"},
        {nullptr, "Invalid start"},
    };
    for (const auto& c : cases) {
        try {
            auto when = scripts::when(c.value, "start");
            EXPECT_EQ(c.failure, "") << c.value.dump();
            EXPECT_EQ(when.start, c.start) << c.value.dump();
            EXPECT_EQ(when.allDay, c.allDay) << c.value.dump();
            EXPECT_EQ(when.nextDay, c.nextDay) << c.value.dump();
        } catch (const scripts::Failure& failure) {
            EXPECT_EQ(failure.message, c.failure) << c.value.dump();
        }
    }
}

TEST_F(Parse, EachRequestReadsTheZoneAgain) {
    Json params = Json::parse(R"({"verb":"reminders.add","title":"x","due":"2024-05-01"})");
    EXPECT_EQ(scripts::parse(params).arguments[3], Descriptor::date(1714514400));
    // The machine's zone changes between two requests, with nobody resetting it.
    setenv("TZ", "Asia/Tokyo", 1);
    EXPECT_EQ(scripts::parse(params).arguments[3], Descriptor::date(1714489200));
}

TEST_F(Parse, RangesCheckTheirEndsAfterReadingBoth) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-01","end":"2024-05-01T10:00"})",
         "start and end must both be days or both be times"},
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-02","end":"2024-05-01"})",
         "end is before start"},
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-01T10:00","end":"2024-05-01T09:59:59"})",
         "end is before start"},
        // The same moment written in two zones is no earlier.
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","start":"2024-05-01T10:00Z","end":"2024-05-01T12:00+02:00"})",
         ""},
        {R"({"verb":"calendar.add_event","start":"2024-05-01","end":"2024-05-01"})", "calendar is required"},
        {R"({"verb":"calendar.add_event","calendar":"W","title":"x","end":"2024-05-01"})", "start and end are required"},
        {R"({"verb":"calendar.add_event","start":"bad"})", "start and end are required"},
        {R"({"verb":"calendar.add_event","start":"bad","end":"2024-05-01"})", "start must be YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
        {R"({"verb":"calendar.add_event","start":"2024-05-01","end":"2024-02-30"})", "end is not a calendar day"},
        {R"({"verb":"calendar.list_events","from":"2024-05-01T10:00","to":"2024-05-01T10:00"})", "to is before from"},
        {R"({"verb":"calendar.list_events","from":"2024-05-02","to":"2024-05-01"})", "to is before from"},
        {R"({"verb":"calendar.list_events","from":"2024-05-01","to":"2024-05-01T00:00:01"})", ""},
        {R"({"verb":"calendar.list_events","to":"2024-05-01"})", "from and to are required"},
    };
    for (const auto& [params, failure] : cases) EXPECT_EQ(failureOf(Json::parse(params)), failure) << params;
}

TEST(NoteHTML, BreaksLinesOnceAndEscapesMarkup) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\r\nb<c>", "a<br>b&lt;c&gt;"},
        {"", ""},
        {"\n\r", "<br><br>"},
        {"\r\r\n\n", "<br><br><br>"},
        {"\"Tom & Jerry\"", "&quot;Tom &amp; Jerry&quot;"},
        {"&amp;", "&amp;amp;"},
        {"café 🙂\tend", "café 🙂\tend"},
    };
    for (const auto& [plain, html] : cases) EXPECT_EQ(scripts::noteHTML(plain), html) << plain;
}
