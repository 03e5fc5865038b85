/*
 * Runs the handlers of the Notes, Reminders, Calendar and Messages scripts against a fake desktop
 * and compares their answers word for word. A test builds a desk from the model in data(), calls a
 * handler by name with arguments in a fixed order, and then reads the desktop's snapshot or the
 * list of event codes to see what really changed. An argument the caller leaves out is passed as a
 * missing value, so its place in the list is kept. Later tests alter the model to make an app, a
 * compile or the language itself fail.
 */
#include "hands-executor/scripts/NoteHTML.h"
#include "hands-executor/scripts/ScriptFailure.h"
#include "platform/desktop/ScriptedDates.h"
#include "tests/hands-executor/scripts/ScriptedDesk.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform::desktop;
namespace scripts = hands::HandsScripts;
using scripts::App;

namespace {

// Stands for an argument left out. Some lambdas below name their model parameter the same, which
// hides this one inside them.
const Descriptor m = Descriptor::missingValue();
Descriptor t(const char* value) { return Descriptor::text(value); }
// The text must be a readable ISO time, as the result is used without a check.
Descriptor d(const char* iso) { return Descriptor::date(*isoSeconds(iso)); }
Descriptor b(bool value) { return Descriptor::boolean(value); }

// The starting model, with names that clash on purpose: equal names in two places, and names that
// differ only in case. Tests rely on the order and number of entries, for example that a first
// added reminder has index 3.
DesktopModel data() {
    DesktopModel model = ScriptedDesk::base();
    ScriptedApps& s = model.scripted;
    s.noteFolders = {{"f1", "Work", "iCloud"}, {"f2", "Work", "On My Mac"}, {"f3", "Home", "iCloud"}, {"f4", "Lists", "iCloud"}};
    // Where a note goes when neither a folder name nor a folder ID is given.
    s.defaultNoteFolder = "f3";
    s.notes = {
        {"n1", "Todo", "f4", "<div>Todo</div><div>milk</div>", "Todo\nmilk", "2024-01-01T00:00:00Z", "2024-01-01T00:00:00Z"},
        {"n2", "todo", "f4", "<div>todo</div>", "todo", "2024-01-02T00:00:00Z", "2024-01-02T00:00:00Z"}};
    s.reminderLists = {{"l1", "Errands", "iCloud"}, {"l2", "Work", "iCloud"}};
    s.defaultReminderList = "l2";
    // Same title three times over: completed, open, and open in lower case. A handler that ignored
    // either the state or the case would pick the wrong one or find several.
    s.reminders = {{"r1", "Call Bob", "l1", true, std::nullopt, std::nullopt, std::nullopt, ""},
                   {"r2", "Call Bob", "l1", false, std::nullopt, std::nullopt, std::nullopt, "about lunch"},
                   {"r3", "call bob", "l1", false, std::nullopt, std::nullopt, std::nullopt, ""}};
    s.calendars = {{"c1", "Home"}, {"c2", "Trips"}, {"c3", "Trips"}};
    // Around the range from 1 May to 2 May, one event begins before it and ends inside, one begins
    // after it, and one ends before it.
    s.events = {{"e1", "Early", "c1", "2024-04-30T22:00:00Z", "2024-05-01T10:00:00Z", false, "Hall", "", ""},
                {"e2", "Later", "c1", "2024-05-03T08:00:00Z", "2024-05-03T09:00:00Z", false, "", "", ""},
                {"e3", "Gone", "c1", "2024-04-29T08:00:00Z", "2024-04-30T09:00:00Z", false, "", "", ""}};
    s.chats = {{"chat1", "Family", {"+15550100"}, {}}};
    return model;
}

// One handler call with the full text of its expected answer.
struct Case {
    const char* name;
    App app;
    const char* handler;
    std::vector<Descriptor> arguments;
    const char* answer;
};

} // namespace

// Covers the answers that callers have to tell apart: success, a name that several entries share,
// and a name or ID that nothing has.
TEST(Handlers, AnswerTheirExactLists) {
    // Names and IDs are matched with case, so "home" does not find "Home", while the search for
    // "MILK" does find "milk". An unknown folder, list or calendar is answered with the names that
    // exist, repeated names included; an unknown note, reminder or chat gets an empty list.
    // Folders that share a name are listed with their IDs, so the caller can choose, whereas
    // calendars have missing values in those places.
    const std::vector<Case> cases = {
        {"create in a folder two accounts hold",
         App::notes,
         "vesk_notes_create",
         {t("Work"), m, t("Plan"), t("x")},
         R"({"ambiguous", "folder", {{"f1", "Work", "iCloud"}, {"f2", "Work", "On My Mac"}}})"},
        {"create in an unknown folder id",
         App::notes,
         "vesk_notes_create",
         {m, t("f9"), t("Plan"), t("x")},
         R"({"not_found", "folder", {"Work", "Work", "Home", "Lists"}})"},
        {"create in a folder named with other case",
         App::notes,
         "vesk_notes_create",
         {t("home"), m, t("Plan"), t("x")},
         R"({"not_found", "folder", {"Work", "Work", "Home", "Lists"}})"},
        {"append to an unknown id", App::notes, "vesk_notes_append", {m, m, t("n9"), t("x")}, R"({"not_found", "note", {}})"},
        {"find in every folder",
         App::notes,
         "vesk_notes_find",
         {m, t("MILK")},
         R"({"found", {{"n1", "Todo", "Lists", "f4", "Todo
milk", 2024-01-01T00:00:00Z, 2024-01-01T00:00:00Z}}})"},
        {"list open reminders",
         App::reminders,
         "vesk_reminders_list",
         {t("Errands"), m},
         R"({"listed", {{"r2", "Call Bob", "Errands", "l1", false, missing, missing, "about lunch"}, {"r3", "call bob", "Errands", "l1", false, missing, missing, missing}}})"},
        {"list an unknown list",
         App::reminders,
         "vesk_reminders_list",
         {t("Chores"), m},
         R"({"not_found", "list", {"Errands", "Work"}})"},
        {"complete by title skips completed ones",
         App::reminders,
         "vesk_reminders_complete",
         {m, t("Call Bob"), m},
         R"({"completed", "r2", "Call Bob", "Errands", "l1"})"},
        {"complete by id whatever its state",
         App::reminders,
         "vesk_reminders_complete",
         {m, m, t("r1")},
         R"({"completed", "r1", "Call Bob", "Errands", "l1"})"},
        {"complete an unknown id",
         App::reminders,
         "vesk_reminders_complete",
         {m, m, t("r9")},
         R"({"not_found", "reminder", {}})"},
        {"events overlapping the range, one begun before it",
         App::calendar,
         "vesk_calendar_list_events",
         {m, d("2024-05-01T00:00:00Z"), d("2024-05-02T00:00:00Z")},
         R"({"listed", {{"e1", "Early", "Home", 2024-04-30T22:00:00Z, 2024-05-01T10:00:00Z, false, "Hall", missing, missing}}})"},
        {"add to a calendar name two hold",
         App::calendar,
         "vesk_calendar_add_event",
         {t("Trips"), t("Go"), d("2024-05-01T00:00:00Z"), d("2024-05-02T00:00:00Z"), b(true), m, m},
         R"({"ambiguous", "calendar", {{missing, "Trips", missing}, {missing, "Trips", missing}}})"},
        {"add to an unknown calendar",
         App::calendar,
         "vesk_calendar_add_event",
         {t("home"), t("Go"), d("2024-05-01T00:00:00Z"), d("2024-05-02T00:00:00Z"), b(false), m, m},
         R"({"not_found", "calendar", {"Home", "Trips", "Trips"}})"},
        {"look up an unknown chat", App::messages, "vesk_messages_lookup", {t("chat9")}, R"({"not_found", "chat", {}})"},
        {"look up a chat", App::messages, "vesk_messages_lookup", {t("chat1")}, R"({"found"})"},
        {"prepare", App::messages, "vesk_messages_prepare", {}, R"({"ready"})"},
    };
    for (const auto& c : cases) {
        // A new desk for each case, since some of them write: completing a reminder would
        // otherwise change what the next case finds.
        ScriptedDesk desk(data());
        EXPECT_EQ(desk.answer(c.app, c.handler, c.arguments), c.answer) << c.name;
    }
}

// The answer alone would not show a note made before the clash was noticed, so the stored notes
// and the events are checked too.
TEST(Handlers, AmbiguousCreateMakesNothing) {
    ScriptedDesk desk(data());
    desk.answer(App::notes, "vesk_notes_create", {t("Work"), m, t("Plan"), t("x")});
    EXPECT_EQ(desk.desktop->snapshot().scripted.notes.size(), 2u);
    auto codes = desk.eventCodes();
    // No create event was sent at all, which also rules out a note that was made and then removed.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "core/crel"), 0);
}

// Plain text comes from the HTML body: the break between two div blocks becomes a new line, and
// &amp; becomes a plain ampersand.
TEST(Handlers, CreateStampsAndDerivesPlainText) {
    ScriptedDesk desk(data());
    EXPECT_EQ(desk.answer(App::notes, "vesk_notes_create", {t("Home"), m, t("Plan"), t("<div>Plan</div><div>a &amp; b</div>")}),
              R"({"created", "x-coredata://note/p1", "Plan", "Home", "f3"})");
    const Note note = desk.desktop->snapshot().scripted.notes.back();
    EXPECT_EQ(note.plaintext, "Plan\na & b");
    EXPECT_EQ(note.created, "2024-05-01T09:30:00Z");
    // A new note has one time for both, taken from the desk's clock.
    EXPECT_EQ(note.modified, note.created);
    // With neither a folder name nor an ID, the note lands in the default folder, f3.
    EXPECT_EQ(desk.answer(App::notes, "vesk_notes_create", {m, m, t("Other"), t("y")}),
              R"({"created", "x-coredata://note/p2", "Other", "Home", "f3"})");
}

TEST(Handlers, AppendChangesOnlyTheExactTitle) {
    ScriptedDesk desk(data());
    // Moves the clock on by a minute so the new modified time, 09:31, can be told from the 09:30
    // start.
    desk.clock.advance(60);
    EXPECT_EQ(desk.answer(App::notes, "vesk_notes_append", {m, t("Todo"), m, t("<div>eggs</div>")}),
              R"({"appended", "n1", "Todo", "Lists", "f4"})");
    auto notes = desk.desktop->snapshot().scripted.notes;
    EXPECT_EQ(notes[0].body, "<div>Todo</div><div>milk</div><div>eggs</div>");
    EXPECT_EQ(notes[0].plaintext, "Todo\nmilk\neggs");
    EXPECT_EQ(notes[0].modified, "2024-05-01T09:31:00Z");
    EXPECT_EQ(notes[1].body, "<div>todo</div>");
    EXPECT_EQ(notes[1].modified, "2024-01-02T00:00:00Z");
}

// Two reminders in the list have exactly this title, one already completed. The open one must be
// taken without calling the title ambiguous, and the lower-case one must stay open.
TEST(Handlers, CompleteByTitleLeavesTheCompletedOneAlone) {
    ScriptedDesk desk(data());
    desk.answer(App::reminders, "vesk_reminders_complete", {t("Errands"), t("Call Bob"), m});
    auto reminders = desk.desktop->snapshot().scripted.reminders;
    EXPECT_TRUE(reminders[0].completed);
    EXPECT_TRUE(reminders[1].completed);
    EXPECT_FALSE(reminders[2].completed);
}

// The flag after the date chooses which field is filled: an all-day date goes into its own field
// and sets no alert, while a timed one sets the due date and an alert at the same moment. The last
// two places of the answer show which it was.
TEST(Handlers, ReminderDueDatesFollowAllDay) {
    ScriptedDesk desk(data());
    // No list is given, so the reminder goes to the default list, l2.
    EXPECT_EQ(desk.answer(App::reminders, "vesk_reminders_add", {m, m, t("Pay"), d("2024-05-02T00:00:00Z"), b(true), m}),
              R"({"created", "x-apple-reminder://1", "Pay", "Work", "l2", missing, 2024-05-02T00:00:00Z})");
    EXPECT_EQ(desk.answer(App::reminders, "vesk_reminders_add",
                          {t("Errands"), m, t("Ring"), d("2024-05-02T15:00:00Z"), b(false), t("n")}),
              R"({"created", "x-apple-reminder://2", "Ring", "Errands", "l1", 2024-05-02T15:00:00Z, missing})");
    auto reminders = desk.desktop->snapshot().scripted.reminders;
    // The model starts with three reminders, so the two added here are at 3 and 4.
    const Reminder& allDay = reminders[3];
    EXPECT_EQ(allDay.allDayDueDate, "2024-05-02T00:00:00Z");
    EXPECT_FALSE(allDay.dueDate);
    EXPECT_FALSE(allDay.remindMeDate);
    const Reminder& timed = reminders[4];
    EXPECT_EQ(timed.dueDate, "2024-05-02T15:00:00Z");
    EXPECT_EQ(timed.remindMeDate, timed.dueDate);
    EXPECT_FALSE(timed.allDayDueDate);
    EXPECT_EQ(timed.body, "n");
}

// Checks that the writing handlers of Calendar and Messages report what was stored, and that a
// message really reaches its chat.
TEST(Handlers, CalendarAddAndMessagesSendWrite) {
    ScriptedDesk desk(data());
    EXPECT_EQ(
        desk.answer(App::calendar, "vesk_calendar_add_event",
                    {t("Home"), t("Dentist"), d("2024-05-02T08:00:00Z"), d("2024-05-02T09:00:00Z"), b(false), t("Clinic"), m}),
        R"({"created", "EV-1", "Dentist", "Home", 2024-05-02T08:00:00Z, 2024-05-02T09:00:00Z, false, "Clinic"})");
    EXPECT_EQ(desk.answer(App::messages, "vesk_messages_send", {t("chat1"), t("On my way")}), R"({"sent", "chat1"})");
    auto chat = desk.desktop->snapshot().scripted.chats[0];
    ASSERT_EQ(chat.sent.size(), 1u);
    EXPECT_EQ(chat.sent[0].text, "On my way");
    // Sending is the last event, so nothing is read or changed after the message has gone out.
    EXPECT_EQ(desk.eventCodes().back(), "icht/send");
    // Sending to an unknown chat ends in the system's error for an object that can't be found,
    // where looking it up gives an ordinary "not_found" answer.
    EXPECT_EQ(desk.answer(App::messages, "vesk_messages_send", {t("chat9"), t("x")}), R"(error {"errorNumber":-1728})");
}

// One harmless lookup under different states of Messages. The handler does not turn these failures
// into answers; the error number comes through as it is.
TEST(Handlers, AppsAnswerOnlyWhileRunningAndAllowed) {
    // A change to the model and the answer it must lead to.
    struct Rule {
        const char* name;
        std::function<void(DesktopModel&)> change;
        const char* answer;
    };
    // The numbers are the system's own: -600 for an app that isn't running, -1743 for automation
    // denied, -1744 for consent not yet asked for, -1712 for a time-out. The first rule relies on
    // Messages being the fourth app of the base model. A reply after 5 s still counts; one after
    // 61 s comes too late.
    const std::vector<Rule> rules = {
        {"not running", [](DesktopModel& m) { m.apps[3].terminated = true; }, R"(error {"errorNumber":-600})"},
        {"denied", [](DesktopModel& m) { m.permissions.automation["com.apple.MobileSMS"] = automationStatus::denied; },
         R"(error {"errorNumber":-1743})"},
        {"not asked", [](DesktopModel& m) { m.permissions.automation.erase("com.apple.MobileSMS"); },
         R"(error {"errorNumber":-1744})"},
        {"slower than the time-out", [](DesktopModel& m) { m.scripting.apps["com.apple.MobileSMS"].replyDelayMs = 61000; },
         R"(error {"errorNumber":-1712})"},
        {"slow within the time-out", [](DesktopModel& m) { m.scripting.apps["com.apple.MobileSMS"].replyDelayMs = 5000; },
         R"({"found"})"},
        {"answers an error", [](DesktopModel& m) { m.scripting.apps["com.apple.MobileSMS"].error = -10000; },
         R"(error {"errorNumber":-10000})"},
    };
    for (const auto& rule : rules) {
        DesktopModel model = data();
        // The change is made before the desk is built from the model.
        rule.change(model);
        ScriptedDesk desk(model);
        EXPECT_EQ(desk.answer(App::messages, "vesk_messages_lookup", {t("chat1")}), rule.answer) << rule.name;
    }
}

// The app answers the first lookup and is gone after it, so the same call then fails as for an app
// that isn't running. A success says nothing about the next call.
TEST(Handlers, AppQuitsAfterItsEvents) {
    DesktopModel model = data();
    model.scripting.apps["com.apple.MobileSMS"].quitsAfterEvents = 1;
    ScriptedDesk desk(model);
    EXPECT_EQ(desk.answer(App::messages, "vesk_messages_lookup", {t("chat1")}), R"({"found"})");
    EXPECT_EQ(desk.answer(App::messages, "vesk_messages_lookup", {t("chat1")}), R"(error {"errorNumber":-600})");
}

// A failed compile must not be remembered: once its cause is gone, the next request for the same
// script has to compile it again.
TEST(Handlers, CompileFailureIsNotKept) {
    DesktopModel model = data();
    model.scripting.apps["com.apple.Notes"].compileError = -2740;
    ScriptedDesk desk(model);
    try {
        desk.engine->script(App::notes);
        // Reached only if no failure was thrown, as script is expected to throw here.
        FAIL() << "compiled";
    } catch (const scripts::Failure& failure) {
        EXPECT_EQ(failure,
                  (scripts::Failure{"action_failed", "The Notes verbs did not compile on this Mac (-2740)", std::nullopt}));
    }
    // Takes the compile error away on the running desk, so the same engine is asked again below.
    desk.desktop->change([](DesktopModel& m) { m.scripting.apps.clear(); });
    EXPECT_NO_THROW(desk.engine->script(App::notes));
}

TEST(Handlers, NoLanguageNoEngine) {
    DesktopModel model = data();
    model.scripting.available = false;
    // Uses a bare desktop, because the engine has to be made inside the try for its failure to be
    // caught.
    Desktop desktop(model);
    try {
        scripts::Engine engine(desktop);
        FAIL() << "made";
    } catch (const scripts::Failure& failure) {
        EXPECT_EQ(failure, (scripts::Failure{"unsupported_operation", "AppleScript is not available on this Mac", std::nullopt}));
    }
}

// Text from a request travels to the handler as a value and never becomes part of the script's
// source, so it must come back unchanged and run nothing.
TEST(Handlers, RequestTextIsStoredNeverRun) {
    ScriptedDesk desk(data());
    // Pasted into a quoted string in the source, this would close the quote and call the shell.
    const std::string title = R"(" & (do shell script "touch x") & ")";
    const std::string body = scripts::noteHTML("line </div><script>alert(1)</script>\nnext");
    HandlerCall call = desk.call(App::notes, "vesk_notes_create", {m, t("f3"), Descriptor::text(title), Descriptor::text(body)});
    ASSERT_TRUE(call.answer);
    const Note note = desk.desktop->snapshot().scripted.notes.back();
    EXPECT_EQ(note.name, title);
    EXPECT_EQ(note.body, body);
    auto codes = desk.eventCodes();
    // The shell command's event never went out.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "syso/exec"), 0);
    // The gate had nothing to refuse either, so the text was never tried as a command, rather than
    // tried and stopped.
    EXPECT_TRUE(desk.record.refusals.empty());
}

// Reading reminders one at a time would cost events for each of them, so the number of events must
// not grow with the list.
TEST(Handlers, ListingReadsInBulk) {
    // Gives the number of events one listing takes with that many open reminders added. They go
    // into "Work", which starts out empty, so the count is exactly the number listed.
    auto eventsFor = [](int reminders) {
        DesktopModel model = data();
        for (int i = 0; i < reminders; ++i)
            model.scripted.reminders.push_back(
                {"b" + std::to_string(i), "R", "l2", false, std::nullopt, std::nullopt, std::nullopt, ""});
        ScriptedDesk desk(model);
        desk.answer(App::reminders, "vesk_reminders_list", {t("Work"), m});
        return desk.eventCodes().size();
    };
    EXPECT_EQ(eventsFor(10), eventsFor(1000));
}
