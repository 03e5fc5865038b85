// Script requests driven over the executor's pipes against a simulated desktop where
// Notes, Reminders, Calendar and Messages run; the state file shows what changed.
#include "platform/core/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/TimingRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <functional>
#include <string>
#include <vector>

using platform::Json;
using vesk::test::ChildProcess;
using vesk::test::programPath;
using vesk::test::readFile;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

Json fixture() { return Json::parse(readFile(std::string(VESK_SOURCE_DIR) + "/tests/fixtures/desktop/scripts.json")); }

// The executor on the fixture as `change` leaves it, writing its state beside it.
struct ScriptDesk {
    explicit ScriptDesk(const std::function<void(Json&)>& change = {}, const std::string& zone = "UTC") {
        Json desk = fixture();
        if (change) change(desk);
        writeFile(dir / "desk.json", desk.dump());
        child = std::make_unique<ChildProcess>(
            programPath("hands-executor"), std::vector<std::string>{},
            ChildProcess::Options{{"TZ=" + zone, "VESK_DESKTOP=" + dir / "desk.json", "VESK_DESKTOP_STATE=" + dir / "state.json"},
                                  ""});
    }

    // Sends one request and blocks until its reply, so requests never overlap and a fixed id is
    // enough. A test that must act while a request is pending has to write to `child` itself.
    Json reply(const std::string& params, double seconds = 30) {
        EXPECT_TRUE(child->writeLine(R"({"version":1,"id":"r","method":"script","params":)" + params + "}"));
        auto line = child->readLine(seconds);
        EXPECT_TRUE(line) << "no reply to " << params;
        return line ? Json::parse(*line) : Json();
    }

    // The tests call this after finish(), when the process has exited and can no longer change the
    // file.
    Json state() const { return Json::parse(readFile(dir / "state.json")); }

    // Ends the input first, since that is what makes the executor exit, and then expects success
    // and a silent standard error. It does not suit a desk whose description is refused, as that
    // writes an error line.
    void finish() {
        child->closeStdin();
        EXPECT_EQ(child->wait(30), 0);
        EXPECT_EQ(child->stderrText(), "");
    }

    // Declared before `child` so that it is destroyed after it: the directory object outlives the
    // process object that was given paths inside it.
    TempDir dir;
    std::unique_ptr<ChildProcess> child;
};

// Keeps the order in which the object yields its keys. The lists compared below are not
// alphabetical, so those checks hold only while Json preserves insertion order.
std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> out;
    for (auto entry = object.begin(); entry != object.end(); ++entry) out.push_back(entry.key());
    return out;
}

// Takes the app out of both the running and the installed list, so it can be neither used nor
// launched. An id found in neither list changes nothing.
void removeApp(Json& desk, const std::string& bundleId) {
    for (const char* list : {"apps", "installed"}) {
        Json kept = Json::array();
        for (const Json& a : desk[list])
            if (a["bundleId"] != bundleId) kept.push_back(a);
        desk[list] = kept;
    }
}

// The result points into `state` and is valid only while that object lives, so a temporary may be
// passed only to test for null. Of several notes with the same name the first is returned.
const Json* noteNamed(const Json& state, const std::string& name) {
    for (const Json& n : state["notes"]["notes"])
        if (n["name"] == name) return &n;
    return nullptr;
}

} // namespace

TEST(ScriptRun, NotesCreateAnswersTheNoteThenVerbSentAndTimingsAndStoresTheBody) {
    ScriptDesk desk;
    // In the raw string the line ending stays as JSON escapes, which parsing turns into a carriage
    // return and a line feed. The pair must be stored as a single break, not as two.
    Json reply = desk.reply(R"({"verb":"notes.create","title":"Plan","body":"a\r\nb"})");
    ASSERT_EQ(reply["ok"], true) << reply.dump();
    const Json& result = reply["result"];
    EXPECT_EQ(keys(result), (std::vector<std::string>{"status", "note", "verb", "sent", "timings"}));
    EXPECT_EQ(result["status"], "created");
    EXPECT_EQ(keys(result["note"]), (std::vector<std::string>{"id", "name", "folder", "folderId"}));
    EXPECT_EQ(result["note"]["name"], "Plan");
    EXPECT_EQ(result["note"]["folder"], "Notes");
    EXPECT_EQ(result["note"]["folderId"], "f-notes");
    EXPECT_EQ(result["verb"], "notes.create");
    std::vector<std::string> sent = result["sent"].get<std::vector<std::string>>();
    // Only asks that this event be among those sent; others may stand beside it.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "core/crel"), sent.end()) << result["sent"].dump();
    EXPECT_EQ(keys(result["timings"]), (std::vector<std::string>{"launchMs", "consentMs", "runMs"}));
    for (const auto& [key, ms] : result["timings"].items()) EXPECT_GE(ms.get<double>(), 0) << key;
    desk.finish();

    Json state = desk.state();
    const Json* note = noteNamed(state, "Plan");
    ASSERT_TRUE(note);
    EXPECT_EQ((*note)["body"], "a<br>b");
    EXPECT_EQ((*note)["id"], result["note"]["id"]);
}

TEST(ScriptRun, ASendWhoseWindowHasPassedSendsNothing) {
    ScriptDesk desk;
    // `notAfterMs` is a point in time and not a span: 1000 is long past, whereas an allowance of
    // one second could still be open when the request is read.
    EXPECT_EQ(desk.reply(R"({"verb":"messages.send","chatId":"iMessage;-;+15550100","text":"late","notAfterMs":1000})"),
              Json::parse(R"({"version":1,"id":"r","ok":false,"error":{"code":"send_deadline_passed",
                  "message":"Nothing was sent: the time for this send ran out before it reached Messages"}})"));
    // A send with time left goes out, and it is the only one.
    Json sent = desk.reply(R"({"verb":"messages.send","chatId":"iMessage;-;+15550100","text":"on time"})");
    ASSERT_EQ(sent["ok"], true) << sent.dump();
    // Messages is already running and no consent is waited for, so both timings must be exactly
    // zero; one sum covers the two.
    EXPECT_EQ(sent["result"]["timings"]["launchMs"].get<double>() + sent["result"]["timings"]["consentMs"].get<double>(), 0);
    desk.finish();
    // Copied, because a reference would lead into the temporary that state() returns. The count of
    // one below also shows that the late send left no trace.
    Json chat = desk.state()["messages"]["chats"][0];
    ASSERT_EQ(chat["sent"].size(), 1u) << chat.dump();
    EXPECT_EQ(chat["sent"][0]["text"], "on time");
}

TEST(ScriptRun, AnAutomationQuestionIsAnsweredByThePerson) {
    // Makes a `change` that leaves the automation permission for Notes undecided and sets the
    // person's reply: a bare word, or an object with `answer` and a delay in `afterMs`. `answer`
    // is captured by value because the returned lambda outlives this call.
    auto asking = [](Json answer) {
        return [answer](Json& desk) {
            desk["permissions"]["automation"]["com.apple.Notes"] = "notDetermined";
            desk["permissions"]["answers"]["automation:com.apple.Notes"] = answer;
        };
    };
    {
        ScriptDesk desk(asking("denied"));
        EXPECT_EQ(desk.reply(R"({"verb":"notes.create","title":"Plan"})")["error"],
                  (Json{{"code", "automation_permission_denied"},
                        {"message", "This Mac does not allow Vesk to control Notes; it can be turned on in System Settings, "
                                    "Privacy & Security, Automation"},
                        {"permission", "automation"}}));
        desk.finish();
        EXPECT_FALSE(noteNamed(desk.state(), "Plan"));
        // The answer is kept: the state now says denied and no longer notDetermined.
        EXPECT_EQ(desk.state()["permissions"]["automation"]["com.apple.Notes"], "denied");
    }
    // How long the consent took beyond the answer's delay is a timing a loaded
    // machine can stretch; that it took at least the delay is not.
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("the consent wait of an answer after 1.5 s", [&] {
        ScriptDesk desk(asking(Json{{"answer", "granted"}, {"afterMs", 1500}}));
        Json reply = desk.reply(R"({"verb":"notes.create","title":"Plan"})");
        EXPECT_EQ(reply["ok"], true) << reply.dump();
        // A failed reply may have no timings to read, so 0 stands in for them and fails the next
        // check instead of throwing.
        double consentMs = reply["ok"] == true ? reply["result"]["timings"]["consentMs"].get<double>() : 0;
        // The lower bound is a plain expectation, so breaking it fails the test in whichever run
        // it happens. The upper bound goes back as text, empty when it held, so a slow run does
        // not fail the test by itself.
        EXPECT_GE(consentMs, 1500);
        desk.finish();
        EXPECT_TRUE(noteNamed(desk.state(), "Plan"));
        return consentMs < 5000 ? std::string() : "consentMs " + std::to_string(consentMs);
    }));
}

// The requests are well formed, and each failure comes from a change to the desk. Reminders or
// Calendar access that is denied or restricted gives permission_required with a `permission` key;
// an app that is missing or does not start, or an automation status that is no known answer, gives
// action_failed without one.
TEST(ScriptRun, PermissionAndLaunchFailuresSayWhatWasNotDone) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* params;
        Json error;
    };
    const std::vector<Case> cases = {
        {"restricted reminders",
         [](Json& d) { d["permissions"]["reminders"] = "restricted"; },
         R"({"verb":"reminders.list"})",
         {{"code", "permission_required"},
          {"message", "Reminders access is restricted for Vesk on this Mac, for example by Screen Time or a device management "
                      "profile, so the person cannot change it in System Settings, Privacy & Security, Reminders; nothing was "
                      "done"},
          {"permission", "reminders"}}},
        {"denied calendars",
         [](Json& d) { d["permissions"]["calendars"] = "denied"; },
         R"({"verb":"calendar.list_events","from":"2024-05-01","to":"2024-05-02"})",
         {{"code", "permission_required"},
          {"message", "Calendar access is off for Vesk: it can be turned on in System Settings, Privacy & Security, Calendars; "
                      "nothing was done"},
          {"permission", "calendars"}}},
        {"not installed",
         [](Json& d) { removeApp(d, "com.apple.iCal"); },
         R"({"verb":"calendar.list_events","from":"2024-05-01","to":"2024-05-02"})",
         {{"code", "action_failed"}, {"message", "Calendar is not installed on this Mac"}}},
        {"launch error",
         [](Json& d) {
             // Removing Notes from both lists and putting it back only as installed leaves it not
             // running, so the request has to launch it and meets the launch error.
             removeApp(d, "com.apple.Notes");
             d["installed"].push_back({{"bundleId", "com.apple.Notes"},
                                       {"name", "Notes"},
                                       {"path", "/System/Applications/Notes.app"},
                                       {"launchError", "The application is damaged."}});
         },
         R"({"verb":"notes.find","query":"x"})",
         {{"code", "action_failed"}, {"message", "Notes did not start: The application is damaged."}}},
        {"reminders control refused",
         [](Json& d) { d["permissions"]["automation"]["com.apple.reminders"] = -1; },
         R"({"verb":"reminders.list"})",
         {{"code", "action_failed"}, {"message", "macOS could not say whether Vesk may control Reminders (-1)"}}},
    };
    // A new desk for each case keeps one changed permission or missing app from affecting the
    // next.
    for (const Case& c : cases) {
        ScriptDesk desk(c.change);
        Json reply = desk.reply(c.params);
        EXPECT_EQ(reply["error"], c.error) << c.name << ": " << reply.dump();
        desk.finish();
    }
}

TEST(ScriptRun, AnAppThatIsNotRunningOpensBehindTheFrontmostAppAndFinishesLaunchingFirst) {
    // Takes Notes out of the running apps only, unlike removeApp, so it stays installed and can be
    // launched.
    ScriptDesk desk([](Json& d) {
        Json kept = Json::array();
        for (const Json& a : d["apps"])
            if (a["bundleId"] != "com.apple.Notes") kept.push_back(a);
        d["apps"] = kept;
        for (Json& i : d["installed"])
            if (i["bundleId"] == "com.apple.Notes") {
                i["openMs"] = 200;
                i["launchMs"] = 300;
            }
    });
    Json reply = desk.reply(R"({"verb":"notes.create","title":"Plan"})");
    ASSERT_EQ(reply["ok"], true) << reply.dump();
    // Opening takes 200 ms and finishing the launch another 300, so a total of at least 500 shows
    // that the script waited for both and not just for the app to open.
    EXPECT_GE(reply["result"]["timings"]["launchMs"].get<double>(), 500);
    desk.finish();
    Json state = desk.state();
    for (const Json& a : state["apps"]) {
        if (a["bundleId"] == "com.apple.finder" || a["bundleId"] == "com.apple.Notes") {
            // One comparison covers both apps: the right side is true for the Finder and false for
            // Notes. An app without a `frontmost` key counts as not in front.
            EXPECT_EQ(a.value("frontmost", false), a["bundleId"] == "com.apple.finder") << a.dump();
        }
    }
    EXPECT_TRUE(noteNamed(state, "Plan"));
}

TEST(ScriptRun, TheEndOfInputIsNotHeldUpByAQuestionNobodyAnswers) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
    };
    // Three different waits: a question left without an answer, a permission check that takes
    // 600000 ms, which is ten minutes, and a request for access to the reminders.
    const std::vector<Case> cases = {
        {"asking", [](Json& d) { d["permissions"]["automation"]["com.apple.Notes"] = "notDetermined"; }},
        {"deciding", [](Json& d) { d["permissions"]["delaysMs"]["automation:com.apple.Notes"] = 600000; }},
        {"access", [](Json& d) { d["permissions"]["reminders"] = "notDetermined"; }},
    };
    for (const Case& c : cases) {
        ScriptDesk desk(c.change);
        // The access case changes the Reminders permission, so it needs a Reminders verb to reach
        // that wait; the other two concern Notes.
        std::string params =
            std::string(c.name) == "access" ? R"({"verb":"reminders.list"})" : R"({"verb":"notes.find","query":"x"})";
        // reply() cannot be used here: it would block for the answer before the input could be
        // closed.
        ASSERT_TRUE(desk.child->writeLine(R"({"version":1,"id":"r","method":"script","params":)" + params + "}"));
        // Let the request reach its wait before the input ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        desk.child->closeStdin();
        // Held up, the request would end only after the half-minute consent wait, and
        // not as cancelled: both answers below come well before it.
        auto line = desk.child->readLine(25);
        ASSERT_TRUE(line) << c.name;
        // The pending request still gets its reply after the input has ended: it is cancelled, not
        // dropped.
        EXPECT_EQ(Json::parse(*line)["error"], Json::parse(R"({"code":"cancelled","message":"Computer action cancelled"})"))
            << c.name;
        EXPECT_EQ(desk.child->wait(25), 0) << c.name;
        EXPECT_EQ(desk.child->stderrText(), "") << c.name;
    }
}

// Dates at both ends of the years 1 to 9999 reach the apps and come back; a date past
// them is named as unreadable, in the reply and in the later listing alike.
TEST(ScriptRun, DatesAtTheEndsOfTheCalendarRoundTrip) {
    struct Case {
        std::string zone; // POSIX: "EEE-14" is fourteen hours east of UTC
        std::string params;
        Json expected; // the keys of the reminder or event that carry dates
    };
    // An offset can carry a date over the edge. 23:59:59 on 9999-12-31 at -18:00 is 17:59:59 UTC
    // on the first day of year 10000, so in a UTC zone it comes back only as unreadable. Midnight
    // on 0001-01-01 in EEE-14 is 10:00 UTC on the day before year 1, and 23:59 on 9999-12-31 in
    // WWW+12, twelve hours west, is 11:59 UTC in year 10000; both still round-trip, because their
    // local dates lie within the years.
    const std::vector<Case> cases = {
        {"UTC", R"({"verb":"reminders.add","title":"Old","due":"0999-05-01"})", {{"allDayDueDate", "0999-05-01"}}},
        {"UTC", R"({"verb":"reminders.add","title":"First","due":"0001-01-01T00:00"})", {{"dueDate", "0001-01-01T00:00:00Z"}}},
        {"UTC",
         R"({"verb":"reminders.add","title":"Last","due":"9999-12-31T23:59:59-18:00"})",
         {{"unreadableDates", {"dueDate"}}}},
        {"UTC",
         R"({"verb":"calendar.add_event","calendar":"Work","title":"Dawn","start":"0001-01-01","end":"0001-01-01"})",
         {{"start", "0001-01-01"}, {"end", "0001-01-01"}}},
        {"UTC",
         R"({"verb":"calendar.add_event","calendar":"Work","title":"Dusk","start":"9999-12-31","end":"9999-12-31"})",
         {{"start", "9999-12-31"}, {"end", "9999-12-31"}}},
        {"EEE-14",
         R"({"verb":"calendar.add_event","calendar":"Work","title":"Dawn","start":"0001-01-01","end":"0001-01-01"})",
         {{"start", "0001-01-01"}, {"end", "0001-01-01"}}},
        {"EEE-14",
         R"({"verb":"reminders.add","title":"First","due":"0001-01-01T00:00"})",
         {{"dueDate", "0001-01-01T00:00:00+14:00"}}},
        {"WWW+12",
         R"({"verb":"calendar.add_event","calendar":"Work","title":"Dusk","start":"9999-12-31","end":"9999-12-31"})",
         {{"start", "9999-12-31"}, {"end", "9999-12-31"}}},
        {"WWW+12",
         R"({"verb":"reminders.add","title":"Last","due":"9999-12-31T23:59"})",
         {{"dueDate", "9999-12-31T23:59:00-12:00"}}},
    };
    // Copies whichever date keys are present, so an unexpected one fails the comparison too, for
    // example a `dueDate` beside `unreadableDates`.
    auto dates = [](const Json& object) {
        Json kept = Json::object();
        for (const char* key : {"dueDate", "allDayDueDate", "unreadableDates", "start", "end"})
            if (object.contains(key)) kept[key] = object[key];
        return kept;
    };
    for (const auto& c : cases) {
        ScriptDesk desk({}, c.zone);
        Json reply = desk.reply(c.params);
        ASSERT_EQ(reply["ok"], true) << c.zone << " " << c.params << " " << reply.dump();
        // The key in the result tells which kind was made and settles the rest: reminders are
        // matched by `name`, events by `title`.
        bool reminder = reply["result"].contains("reminder");
        const Json& made = reply["result"][reminder ? "reminder" : "event"];
        EXPECT_EQ(dates(made), c.expected) << c.zone << " " << c.params;

        Json listing = reminder ? desk.reply(R"({"verb":"reminders.list"})")
                                : desk.reply(R"({"verb":"calendar.list_events","from":"0001-01-01","to":"9999-12-31"})");
        ASSERT_EQ(listing["ok"], true) << listing.dump();
        // Stays null when no row matches; dates() then gives an empty object, which equals none of
        // the expected ones.
        Json found;
        for (const Json& row : listing["result"][reminder ? "reminders" : "events"])
            if (row[reminder ? "name" : "title"] == made[reminder ? "name" : "title"]) found = row;
        EXPECT_EQ(dates(found), c.expected) << c.zone << " " << c.params << " listed " << listing.dump();
        desk.finish();
    }
}

// A date the apps could not read back is refused when the description loads, with the
// line that names where it stands, never kept as an item without its date.
TEST(ScriptRun, ADateTheAppsCannotReadIsRefusedWhenTheDescriptionLoads) {
    struct Case {
        std::string section, list, key, text;
    };
    const std::vector<Case> cases = {
        {"reminders", "reminders", "dueDate", "999-05-01T00:00:00Z"},
        {"reminders", "reminders", "remindMeDate", "10000-01-01T00:00:00Z"},
        {"reminders", "reminders", "allDayDueDate", "2024-13-01"},
        {"notes", "notes", "created", "garbage"},
        {"calendar", "events", "start", "10000-01-01T00:00:00Z"},
        {"calendar", "events", "end", "2024-13-01T10:00:00Z"},
        {"calendar", "events", "start", ""},
    };
    for (const auto& c : cases) {
        // Spoils one field of the first item, which is why the expected path has the index 0.
        // Capturing by reference works because the constructor calls `change` before it returns.
        ScriptDesk desk([&](Json& d) { d[c.section][c.list][0][c.key] = c.text; });
        std::string listing = c.section == "notes" ? R"({"verb":"notes.find","query":"x"})"
                              : c.section == "calendar"
                                  ? R"({"verb":"calendar.list_events","from":"0001-01-01","to":"9999-12-31"})"
                                  : R"({"verb":"reminders.list"})";
        Json reply = desk.reply(listing);
        EXPECT_EQ(reply["ok"], false) << c.key << " " << c.text << " " << reply.dump();
        // finish() would not do here, as it demands an empty standard error. The bad description
        // fails the request but not the process, which still exits with 0.
        desk.child->closeStdin();
        EXPECT_EQ(desk.child->wait(30), 0);
        // An exact match, so the error line must appear once with nothing around it. In the first
        // case the path in it reads reminders.reminders[0].dueDate.
        EXPECT_EQ(desk.child->stderrText(), "VESK_DESKTOP: " + (desk.dir / "desk.json") + ":1: " + c.section + "." + c.list +
                                                "[0]." + c.key +
                                                ": expected a date such as \"2024-05-01T09:30:00Z\" or \"2024-05-01\"\n")
            << c.key << " " << c.text;
    }
}
