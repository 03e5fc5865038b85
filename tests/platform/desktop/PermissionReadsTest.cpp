// The permission reads and questions of the simulated desktop, and opening an app
// that completes later: timed on the real clock with short delays.
#include "tests/platform/desktop/DesktopFixture.h"
#include "tests/support/TimingRuns.h"

#include "platform/desktop/AppleEvent.h"
#include "platform/desktop/DescriptionWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace platform::desktop;
using Clock = std::chrono::steady_clock;

// Seconds on the steady clock, which changes of the system time cannot disturb.
double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::unique_ptr<Desktop> realDesktop(const std::string& json) {
    auto loaded = loadDescriptionText(json, "test.json", ".");
    if (auto* error = std::get_if<DescriptionError>(&loaded)) {
        ADD_FAILURE() << error->message();
        // The failure is already recorded, so an empty desktop is returned only to let the caller
        // go on without a null pointer.
        return std::make_unique<Desktop>();
    }
    return std::make_unique<Desktop>(std::move(std::get<DesktopModel>(loaded)), DesktopTime::real());
}

// Names the target by bundle identifier, in the address form that the permission calls take.
Descriptor app(const std::string& bundleId) { return Descriptor::bytes(std::string(addressType::bundleId), bundleId); }

// Each app stands for one case: Notes is decided and quick, iCal is decided but slow to read,
// Reminders is undecided with an answer that comes 200 ms after asking, MobileSMS is granted but
// terminated, and the last has a raw status number.
const char* const kApps = R"({
  "apps": [
    {"pid": 1, "bundleId": "com.apple.Notes"}, {"pid": 2, "bundleId": "com.apple.iCal"},
    {"pid": 3, "bundleId": "com.apple.reminders"}, {"pid": 4, "bundleId": "com.apple.MobileSMS", "terminated": true},
    {"pid": 5, "bundleId": "com.example.odd"}
  ],
  "permissions": {
    "automation": {"com.apple.Notes": "granted", "com.apple.iCal": "denied", "com.example.odd": -50,
                   "com.apple.MobileSMS": "granted"},
    "answers": {"automation:com.apple.reminders": {"answer": "granted", "afterMs": 200}},
    "delaysMs": {"automation:com.apple.iCal": 150}
  }
})";

} // namespace

TEST(PermissionReads, AutomationReadsTheStatusOfARunningApp) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(kApps, clock);
    auto privacy = desktop->privacy();
    // 0 is granted, -1743 denied, -1744 not yet decided and -600 not running. That the app is
    // running is settled first: MobileSMS is granted and still gives -600.
    const std::vector<std::pair<const char*, std::int32_t>> cases = {
        {"com.apple.Notes", 0},       {"com.apple.iCal", -1743},     {"com.apple.reminders", -1744},
        {"com.example.odd", -50},     {"com.apple.MobileSMS", -600}, // terminated
        {"com.example.absent", -600},
    };
    // The false means that the person is not to be asked, so an undecided app returns -1744 at
    // once instead of opening a question.
    for (const auto& [bundle, status] : cases) EXPECT_EQ(privacy.automationPermission(app(bundle), false), status) << bundle;
    EXPECT_EQ(privacy.status("automation:com.example.odd"), "-50");
    // The delay passes on the desktop's clock.
    double before = clock.uptime();
    privacy.automationPermission(app("com.apple.iCal"), false);
    EXPECT_DOUBLE_EQ(clock.uptime() - before, 0.15);
}

// The question must be open before the plain read, and the reads that are not
// held must come at once: both are timings a loaded machine can sway, so a run
// that misses one is made again on a fresh desktop.
TEST(PermissionReads, AQuestionHoldsThePlainReadUntilThePersonAnswers) {
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("a question holding the plain read", [] {
        // Only timing misses are gathered here, and an empty string means that the run held. A
        // wrong status goes through EXPECT and fails the test in whichever run it happens.
        std::string missed;
        auto desktop = realDesktop(kApps);
        auto privacy = desktop->privacy();
        auto start = Clock::now();
        // Asking blocks until the answer comes, so it needs a thread of its own while this one
        // makes the plain read.
        auto asked =
            std::async(std::launch::async, [&] { return privacy.automationPermission(app("com.apple.reminders"), true); });
        // The 50 ms let the question open, well before its answer at 200 ms. A plain read made too
        // early would return -1744 and count as a miss.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::int32_t plain = privacy.automationPermission(app("com.apple.reminders"), false);
        // The start was taken before the question opened, so a read that was held cannot return in
        // less than 0.2 s, and it returns the person's answer.
        if (plain != 0 || since(start) < 0.2) missed += "the plain read was not held (" + std::to_string(plain) + ") ";
        EXPECT_EQ(asked.get(), 0);
        EXPECT_EQ(privacy.status("automation:com.apple.reminders"), "granted");
        // Other apps are not held, a decided app is not asked, and a plain read takes its delay.
        start = Clock::now();
        EXPECT_EQ(privacy.automationPermission(app("com.apple.Notes"), false), 0);
        // iCal's 150 ms delay belongs to plain reads. This call may ask, finds the app decided and
        // returns without the delay, which is why the limit of 0.1 s below can be under 150 ms.
        EXPECT_EQ(privacy.automationPermission(app("com.apple.iCal"), true), -1743);
        if (since(start) >= 0.1) missed += "the reads that are not held took " + std::to_string(since(start)) + " s";
        EXPECT_EQ(privacy.automationPermission(app("com.apple.iCal"), false), -1743);
        // A loaded machine can only make this longer, so the lower bound is a plain expectation
        // and not a reason to run again.
        EXPECT_GE(since(start), 0.15);
        return missed;
    }));
}

// No answers are described, so both questions stay open, and the later plain read is held behind
// the automation one. Destroying the desktop must release all three callers.
TEST(PermissionReads, AQuestionNobodyAnswersEndsOnlyWithTheDesktop) {
    auto desktop = realDesktop(R"({"apps": [{"pid": 1, "bundleId": "com.apple.Notes"}],
                                   "permissions": {"calendars": "notDetermined"}})");
    auto automation =
        std::async(std::launch::async, [&] { return desktop->privacy().automationPermission(app("com.apple.Notes"), true); });
    auto access = std::async(std::launch::async, [&] { return desktop->privacy().requestAccess("calendars"); });
    EXPECT_EQ(automation.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // Both calls have already had the 200 ms of the line above, so this one is only polled.
    EXPECT_EQ(access.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    auto held =
        std::async(std::launch::async, [&] { return desktop->privacy().automationPermission(app("com.apple.Notes"), false); });
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    desktop.reset();
    ASSERT_EQ(automation.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    // The question ended without a decision, so the status is still -1744; the access request
    // likewise returns an empty result, not a refusal.
    EXPECT_EQ(automation.get(), -1744);
    EXPECT_FALSE(access.get());
    EXPECT_EQ(held.get(), -1744);
}

TEST(PermissionReads, CalendarAndRemindersStatusesAndRequests) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(R"({"permissions": {
        "calendars": "writeOnly", "reminders": "notDetermined",
        "answers": {"reminders": {"answer": "notDetermined", "afterMs": 40, "error": "The request was refused."}},
        "delaysMs": {"calendars": 250}}})",
                                           clock);
    auto privacy = desktop->privacy();
    double before = clock.uptime();
    // Reading the status costs the described 250 ms, which pass on the manual clock.
    EXPECT_EQ(privacy.authorizationStatus("calendars"), 4);
    EXPECT_DOUBLE_EQ(clock.uptime() - before, 0.25);
    EXPECT_EQ(privacy.authorizationStatus("reminders"), 0);
    // Calendars are already decided, so the request returns without a question; write-only access
    // does not count as granted.
    auto decided = privacy.requestAccess("calendars");
    ASSERT_TRUE(decided);
    EXPECT_FALSE(decided->granted);
    auto refused = privacy.requestAccess("reminders");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->granted);
    EXPECT_EQ(refused->error, "The request was refused.");
    // The scripted answer was itself notDetermined, so the request fails with its error but
    // decides nothing, and the status stays 0.
    EXPECT_EQ(privacy.authorizationStatus("reminders"), 0);

    const std::vector<std::pair<const char*, int>> words = {
        {"notDetermined", 0}, {"restricted", 1}, {"denied", 2}, {"full", 3}, {"writeOnly", 4}};
    for (const auto& [word, number] : words) {
        // The calendars permission is not given, so the request has to ask. An answer without a
        // delay or an error may be written as a bare word instead of an object.
        auto d = vesk::test::desktopFrom(std::string(R"({"permissions": {"answers": {"calendars": ")") + word + "\"}}}", clock);
        auto answer = d->privacy().requestAccess("calendars");
        ASSERT_TRUE(answer) << word;
        // Only full access counts as granted, yet each answer is stored and read back as its own
        // number: writeOnly gives false here and 4 below.
        EXPECT_EQ(answer->granted, std::string(word) == "full") << word;
        EXPECT_EQ(d->privacy().authorizationStatus("calendars"), number) << word;
    }
}

// Not yet running straight after the call, still launching right after the open
// and launched 200 ms later are timings a loaded machine can sway; the rest is not.
TEST(Workspace, AnOpenCompletesLaterWithoutBringingTheAppToTheFront) {
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("an open completing later", [] {
        std::string missed;
        // The open takes 100 ms before the app is listed and the completion is called; the launch
        // then takes another 150 ms before it counts as finished.
        auto desktop = realDesktop(R"({
      "apps": [{"pid": 1, "bundleId": "com.apple.finder", "frontmost": true}],
      "installed": [{"bundleId": "com.apple.Notes", "name": "Notes", "path": "/Applications/Notes.app", "openMs": 100, "launchMs": 150},
                    {"bundleId": "com.example.broken", "path": "/Applications/Broken.app", "launchError": "It is damaged."}]})");
        auto workspace = desktop->workspace();
        auto notesRunning = [&]() -> std::optional<RunningApp> {
            for (const auto& a : workspace.runningApplications())
                if (a.bundleId == "com.apple.Notes") return a;
            return std::nullopt;
        };
        std::promise<std::optional<std::string>> opened;
        auto start = Clock::now();
        // The false asks for the app not to be brought forward, so the Finder must still be in
        // front further down.
        workspace.openApplication("/Applications/Notes.app", false,
                                  [&](std::optional<std::string> error) { opened.set_value(error); });
        if (notesRunning()) missed += "it ran before its open had passed; ";
        // Waiting on the future keeps the promise alive until the completion has used it, since
        // the callback holds it by reference.
        EXPECT_EQ(opened.get_future().get(), std::nullopt);
        EXPECT_GE(since(start), 0.1);
        auto launching = notesRunning();
        EXPECT_TRUE(launching);
        // The expectation above has already failed the test, so an empty string ends the run
        // without another try, and the empty optional is never read.
        if (!launching) return std::string();
        if (launching->finishedLaunching) missed += "it had finished launching at once; ";
        EXPECT_EQ(workspace.frontmostApplication()->bundleId, "com.apple.finder");
        // 200 ms is longer than the 150 ms launch and leaves 50 ms to spare.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (!notesRunning()->finishedLaunching) missed += "it was still launching 200 ms later";
        // A launch still on its way is written as done.
        EXPECT_FALSE(describeModel(desktop->snapshot())["apps"][1].contains("finishedLaunching"));

        for (const auto& [url, error] : std::vector<std::pair<std::string, std::string>>{
                 {"/Applications/Broken.app", "It is damaged."},
                 {"/Applications/None.app", "The application at /Applications/None.app could not be found."}}) {
            // A promise can be fulfilled only once, so each open gets a new one. An installed app
            // gives its described error, and an unknown path gives a message naming that path.
            std::promise<std::optional<std::string>> failed;
            workspace.openApplication(url, false, [&](std::optional<std::string> e) { failed.set_value(e); });
            EXPECT_EQ(failed.get_future().get(), error) << url;
        }
        return missed;
    }));
}

TEST(PermissionDescription, NewKeysLoadAgainFromTheStateTheyWrite) {
    platform::ManualClock clock;
    auto desktop = vesk::test::desktopFrom(R"({
      "apps": [{"pid": 1, "bundleId": "com.apple.Notes", "finishedLaunching": false}],
      "installed": [{"bundleId": "com.apple.iCal", "path": "/C.app", "openMs": 20, "launchMs": 30}],
      "permissions": {"automation": {"com.apple.Notes": -1, "com.apple.iCal": "denied"},
                      "answers": {"reminders": {"answer": "full", "afterMs": 10, "error": "e"}, "calendars": "denied"},
                      "delaysMs": {"reminders": 5}}})",
                                           clock);
    // Written, loaded and written again, the text must be identical; a key lost or changed on
    // either side would show as a difference.
    platform::Json written = describeModel(desktop->snapshot());
    auto again = vesk::test::desktopFrom(written.dump(), clock);
    EXPECT_EQ(describeModel(again->snapshot()), written);
    // A raw number stays a number and a named status stays a word, even for iCal, which is
    // installed but not running.
    EXPECT_EQ(written["permissions"]["automation"],
              platform::Json::parse(R"({"com.apple.Notes": -1, "com.apple.iCal": "denied"})"));
    // The bare-word answer is not widened into an object, so both forms survive the trip.
    EXPECT_EQ(written["permissions"]["answers"],
              platform::Json::parse(R"({"calendars": "denied", "reminders": {"answer": "full", "afterMs": 10, "error": "e"}})"));
    EXPECT_EQ(written["apps"][0]["finishedLaunching"], false);
    // No launch is under way here. The flag comes from the description, so it stays false, unlike
    // that of a launch in progress, which is written as done.
    EXPECT_FALSE(again->workspace().runningApplications()[0].finishedLaunching);
}
