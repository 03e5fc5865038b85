/*
 * Sends Apple events to simulated applications and checks the statuses, the replies, the state
 * file and the event log. A description text becomes a model through `loaded`, the tests adjust
 * that model, and a Desktop built from it then answers sendAppleEvent, which returns a status and
 * fills the reply. The rest covers script compiling, turning note HTML into plain text, and ISO
 * dates. The manual clocks start at 1714555800, which is 2024-05-01T09:30:00Z, so delays and dates
 * come out exact.
 */
#include "platform/core/Json.h"
#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/DescriptionWriter.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/ScriptLanguage.h"
#include "platform/desktop/ScriptedApplications.h"
#include "platform/desktop/ScriptedDates.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace platform::desktop;

namespace {

// Notes answers after 20 ms, quits after three answers and refuses to compile; tests that need an
// ordinary Notes remove these settings first.
const char* description = R"({
  "apps": [{"pid": 40, "name": "Notes", "bundleId": "com.apple.Notes", "path": "/Applications/Notes.app"}],
  "permissions": {"automation": {"com.apple.Notes": "granted"}},
  "notes": {"folders": [{"id": "f1", "name": "Notes"}], "notes": []},
  "scripting": {"apps": {"com.apple.Notes": {"replyDelayMs": 20, "quitsAfterEvents": 3, "compileError": -2740},
                         "com.apple.iCal": {"error": -1708}}}
})";

DesktopModel loaded(const std::string& text) {
    auto model = loadDescriptionText(text, "desk.json", ".");
    // When loading fails, the std::get after this expectation throws, so no test goes on with a
    // half-made model.
    EXPECT_TRUE(std::holds_alternative<DesktopModel>(model)) << std::get<DescriptionError>(model).message();
    return std::get<DesktopModel>(model);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ScriptingSection, LoadsWithDefaultsAndWritesBack) {
    DesktopModel model = loaded(description);
    EXPECT_TRUE(model.scripting.available);
    const ScriptingApp& notes = model.scripting.apps.at("com.apple.Notes");
    EXPECT_EQ(notes.replyDelayMs, 20);
    EXPECT_EQ(notes.quitsAfterEvents, 3);
    EXPECT_EQ(notes.compileError, -2740);
    EXPECT_FALSE(notes.error);
    EXPECT_EQ(model.scripting.apps.at("com.apple.iCal").error, -1708);
    // Writing what was loaded from a written description must change nothing, defaults included.
    EXPECT_EQ(describeModel(loaded(describeModel(model).dump())), describeModel(model));
    EXPECT_FALSE(loaded(R"({"scripting": {"available": false}})").scripting.available);
    EXPECT_TRUE(loaded("{}").scripting.available);
}

TEST(ScriptedApps, ANewNoteReachesTheStateFile) {
    vesk::test::TempDir dir;
    platform::ManualClock clock(1714555800, 0);
    DesktopModel model = loaded(description);
    model.scripting.apps.clear();
    Desktop desktop(model, DesktopTime::manual(clock), dir / "state.json");
    // The event is addressed to Notes by bundle identifier, and its subject says what is to be
    // made.
    AppleEvent event(eventCode::core, eventCode::make, Descriptor::bytes("bund", "com.apple.Notes"));
    event.subject.elementClass = "note";
    event.properties = {{"name", Descriptor::text("Plan")}, {"body", Descriptor::text("<div>Plan</div>")}};
    AppleReply reply;
    // The last argument is a timeout in ticks of 1/60 s, so 600 allows 10 s.
    ASSERT_EQ(sendAppleEvent(desktop, event, reply, 600), 0);
    auto state = platform::parseJsonLine(readAll(dir / "state.json"));
    ASSERT_TRUE(state);
    const auto& note = (*state)["notes"]["notes"][0];
    EXPECT_EQ(note["name"], "Plan");
    // The event names no folder, so the note goes into the only one described. Its plain text is
    // worked out from the HTML body, and its creation time is the clock's.
    EXPECT_EQ(note["folder"], "f1");
    EXPECT_EQ(note["plaintext"], "Plan");
    EXPECT_EQ(note["created"], "2024-05-01T09:30:00Z");
    // The reply to a make event is the new note's identifier, the same one the state file holds.
    EXPECT_EQ(*reply.value.stringValue(), note["id"].get<std::string>());
}

TEST(ScriptedApps, DelayAndQuitting) {
    platform::ManualClock clock(1714555800, 0);
    DesktopModel model = loaded(description);
    model.scripting.apps["com.apple.Notes"].compileError.reset();
    Desktop desktop(model, DesktopTime::manual(clock));
    AppleEvent event(eventCode::core, eventCode::count, Descriptor::bytes("bund", "com.apple.Notes"));
    event.subject.elementClass = "folder";
    AppleReply reply;
    // Its 20 ms answer is later than one tick (16.7 ms): the sender waits out the tick.
    EXPECT_EQ(sendAppleEvent(desktop, event, reply, 1), -1712);
    // The timed-out send costs the one tick it waited, not the 20 ms of the late answer.
    EXPECT_NEAR(clock.uptime(), 1.0 / 60, 1e-9);
    // Two ticks are 33.3 ms, enough for the 20 ms answer. The timed-out send does not count
    // towards quitting, so three more are still answered.
    for (int answered = 0; answered < 3; ++answered) {
        EXPECT_EQ(sendAppleEvent(desktop, event, reply, 2), 0);
        EXPECT_EQ(*reply.value.integerValue(), 1);
    }
    // One tick for the time-out, then three answers of 20 ms each: 1/60 + 0.06 s.
    EXPECT_NEAR(clock.uptime(), 1.0 / 60 + 0.06, 1e-9);
    EXPECT_EQ(sendAppleEvent(desktop, event, reply, 2), -600); // it ended after its third answer
    EXPECT_TRUE(desktop.snapshot().apps[0].terminated);
}

TEST(ScriptedApps, TheAppleEventLogKeepsTheRecentEvents) {
    platform::ManualClock clock(1714555800, 0);
    DesktopModel model = loaded(description);
    // With its settings left in place, Notes would quit after three answers and the sends in the
    // loop below would fail.
    model.scripting.apps.clear();
    Desktop desktop(model, DesktopTime::manual(clock));
    AppleEvent count(eventCode::core, eventCode::count, Descriptor::bytes("bund", "com.apple.Notes"));
    count.subject.elementClass = "folder";
    AppleEvent elsewhere(eventCode::core, eventCode::count, Descriptor::bytes("bund", "com.example.none"));
    AppleReply reply;
    for (std::size_t i = 0; i < 3 * recentLogEntries; ++i) ASSERT_EQ(sendAppleEvent(desktop, count, reply, 600), 0);
    EXPECT_EQ(sendAppleEvent(desktop, elsewhere, reply, 600), -600);
    auto events = desktop.snapshot().appleEvents;
    // The log is cut to its limit from the old end. An event that could not be delivered is logged
    // too, so it is the last entry.
    ASSERT_EQ(events.size(), recentLogEntries);
    EXPECT_EQ(events.back().target, "com.example.none");
    EXPECT_EQ(events.front().target, "com.apple.Notes");
}

TEST(ScriptLanguageRegistry, OnlyAppleScriptWhenAvailable) {
    Desktop desktop(loaded(description));
    EXPECT_TRUE(openScriptLanguage(desktop, "AppleScript"));
    EXPECT_FALSE(openScriptLanguage(desktop, "JavaScript"));
    Desktop without(loaded(R"({"scripting": {"available": false}})"));
    EXPECT_FALSE(openScriptLanguage(without, "AppleScript"));
    auto instance = openScriptLanguage(desktop, "AppleScript");
    // The source names the app it is written for, and that app's compileError comes back under the
    // error number key. The language itself still opens.
    ScriptSource source{"com.apple.Notes", {}};
    CompileResult compiled = instance->compile(source);
    ASSERT_TRUE(compiled.error);
    EXPECT_EQ((*compiled.error)[scriptErrorNumberKey], -2740);
}

// Tags are removed before entities are decoded, so an escaped tag survives as text. An unknown
// entity is left as written, and a tag that never closes takes the rest of the text with it.
TEST(ScriptedApps, PlainTextOfNoteHTML) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<div>Title</div><div>a &amp; b</div>", "Title\na & b"}, {"one<br>two", "one\ntwo"}, {"&lt;script&gt;", "<script>"},
        {"<b>bold</b> &unknown; x", "bold &unknown; x"},          {"cut <a href", "cut "},
    };
    for (const auto& [html, text] : cases) EXPECT_EQ(plainTextOfHTML(html), text) << html;
}

TEST(ScriptedDates, IsoTextRoundTrips) {
    EXPECT_EQ(isoSeconds("2024-05-01T09:30:00Z"), 1714555800);
    EXPECT_EQ(isoSeconds("2024-05-01T11:30:00+02:00"), 1714555800);
    // A bare date means midnight UTC: 1714555800 less 9.5 hours, or 34200 s, is 1714521600.
    EXPECT_EQ(isoSeconds("2024-05-01"), 1714521600);
    EXPECT_EQ(isoSeconds("2024-05-01T09:30:00.5Z"), 1714555800.5);
    // Rejected are an empty text, a month 13, a time without a zone, a space in place of the T,
    // and anything after the zone.
    for (const char* bad : {"", "2024-13-01", "2024-05-01T09:30:00", "2024-05-01 09:30:00Z", "2024-05-01T09:30:00Zx"})
        EXPECT_FALSE(isoSeconds(bad)) << bad;
    // The fraction is dropped, not rounded, so .9 stays within the same second.
    EXPECT_EQ(isoText(1714555800.9), "2024-05-01T09:30:00Z");
}

TEST(ScriptedDates, EveryYearReadsBackAsItWasKept) {
    // Years outside 0000 to 9999 carry a sign. The last text is one second before the epoch, where
    // the count is -1 and dividing towards zero would give the wrong day.
    const std::vector<std::string> texts = {"0999-05-01T00:00:00Z", "0001-01-01T00:00:00Z",   "0000-12-31T06:00:00Z",
                                            "9999-12-31T23:59:59Z", "+10000-01-01T17:59:59Z", "-0001-12-31T00:00:00Z",
                                            "1969-12-31T23:59:59Z"};
    for (const auto& text : texts) {
        auto seconds = isoSeconds(text);
        ASSERT_TRUE(seconds) << text;
        EXPECT_EQ(isoText(*seconds), text);
    }
    // Adding the 18 hours carries 23:59:59 to 17:59:59 on the next day, which is in year 10000, a
    // year the offset form never names.
    EXPECT_EQ(isoSeconds("9999-12-31T23:59:59-18:00"), isoSeconds("+10000-01-01T17:59:59Z"));
    EXPECT_EQ(isoSeconds("0001-01-01"), isoSeconds("0001-01-01T00:00:00Z"));
    // A year needs at least four digits, a fifth is allowed only after a sign, and two signs are
    // refused.
    for (const char* bad : {"999-05-01T00:00:00Z", "+999-05-01T00:00:00Z", "10000-01-01T00:00:00Z", "+-0001-01-01"})
        EXPECT_FALSE(isoSeconds(bad)) << bad;
    // A count of seconds too large for a date, here over 300 million years, gives empty text.
    EXPECT_EQ(isoText(1e16), "");
}
