// The script run in process: an engine on a desktop where the four apps run, on the
// real clock, with the permission calls and the workspace replaced by fakes.
#include "tests/hands-executor/scripts/QuestionFakes.h"
#include "tests/hands-executor/scripts/ScriptedDesk.h"
#include "tests/support/TimingRuns.h"

#include "hands-executor/scripts/ScriptRun.h"

#include <chrono>
#include <thread>

using namespace hands::HandsScripts;
using namespace platform::desktop;
using platform::Json;

namespace {

using Clock = TestClock;

} // namespace

// Each test gets a desktop and engine of its own, while permissionRead(), dataStatus() and
// launcher() return replaceable functions. SetUp points them at fakes that grant everything, and a
// test that needs another answer assigns its own afterwards.
class ScriptRunTest : public QuestionsTest {
protected:
    void SetUp() override {
        QuestionsTest::SetUp();
        DesktopModel model = ScriptedDesk::base();
        model.scripted.noteFolders = {{"f1", "Notes", "iCloud"}};
        model.scripted.defaultNoteFolder = "f1";
        model.scripted.chats = {{"chat1", "Family", {"+15550100"}, {}}};
        // The model is moved in here, so later changes go through desktop->change. Delays and
        // budgets pass in real time, which is why tests keep them short.
        desktop = std::make_unique<Desktop>(std::move(model), DesktopTime::real());
        engine = std::make_unique<Engine>(*desktop);
        permissionRead() = [](const Descriptor&, bool) { return 0; };
        dataStatus() = [](DataKind) { return DataAccess::full; };
        Launcher running;
        // Counts how often a run asks whether an app is running, not real launches. The lambda
        // holds its own copy of the shared counter, so it stays valid for as long as the launcher
        // keeps the lambda.
        running.running = [launches = launches](const std::string&) -> std::optional<bool> {
            ++*launches;
            return true;
        };
        running.urlForApplication = [](const std::string&) { return std::nullopt; };
        running.openApplication = [](const std::string&, std::function<void(std::optional<std::string>)>) {};
        launcher() = running;
    }

    // The engine is handed over as a callable, and every request in a test reaches the same one.
    // That lets a second request show what the first left behind.
    Json runRequest(const Json& params, const std::function<bool()>& isCancelled = never) {
        return run(params, isCancelled, [this]() -> Engine& { return *engine; });
    }

    std::size_t events() const {
        return desktop->read([](const DesktopModel& m) { return m.appleEvents.size(); });
    }

    std::shared_ptr<std::atomic<int>> launches = std::make_shared<std::atomic<int>>(0);
    // Declared before the engine, which is built on it, so that it is destroyed after the engine.
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Engine> engine;
};

// The answer takes 1.2 s against a budget of 1 s, so the note can be created only if the time
// spent waiting is given back. The 5 s consent wait leaves room for the answer.
TEST_F(ScriptRunTest, TheConsentWaitIsAddedBackToTheBudget) {
    limits().verbBudget = 1;
    limits().consentWait = 5;
    // The person answers 1.2 s after being asked, after the whole budget would have
    // run out. The pause starts at the question, so a slow start cannot shorten it.
    permissionRead() = [](const Descriptor&, bool ask) -> std::int32_t {
        // Only the call that asks sleeps. The one that merely looks answers at once with a status
        // that makes the run go on to ask.
        if (!ask) return -1744;
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        return 0;
    };
    Json result = runRequest({{"verb", "notes.create"}, {"title", "Plan"}});
    EXPECT_EQ(result["status"], "created");
    EXPECT_GE(result["timings"]["consentMs"].get<double>(), 1200);
    EXPECT_FALSE(engine->gate().runOpen());
}

TEST_F(ScriptRunTest, ALookupEndsWithItsSendWindow) {
    // The reply would take 5 s, so an end within 1.5 s can come only from the send window.
    desktop->change([](DesktopModel& m) { m.scripting.apps["com.apple.MobileSMS"].replyDelayMs = 5000; });
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("a lookup's end at its send window", [&] {
        auto start = Clock::now();
        // wallClock() counts seconds and the request wants milliseconds: 0.3 s from now is (now +
        // 0.3) * 1000. It is worked out inside the repeated body because a window from an earlier
        // attempt would already have closed.
        double notAfterMs = (wallClock() + 0.3) * 1000;
        Failure failure = thrown([&] {
            runRequest({{"verb", "messages.lookup"}, {"chatId", "chat1"}, {"notAfterMs", notAfterMs}});
        });
        EXPECT_EQ(failure, (Failure{"timeout", "Messages did not finish messages.lookup in time", std::nullopt}));
        const double took = since(start);
        // An empty text means this attempt held; any other text is the reason it did not.
        return took < 1.5 ? std::string() : "took " + std::to_string(took) + " s";
    }));
    EXPECT_FALSE(engine->gate().runOpen());
}

TEST_F(ScriptRunTest, ASendNeitherLaunchesNorAsks) {
    // Throws whether or not it is told to ask, so even a silent look at the permission would show.
    permissionRead() = [](const Descriptor&, bool) -> std::int32_t { throw std::logic_error("asked"); };
    Json result = runRequest({{"verb", "messages.send"}, {"chatId", "chat1"}, {"text", "hi"}});
    EXPECT_EQ(result["sent"], Json::array({"icht/send"}));
    EXPECT_EQ(*launches, 0);
    EXPECT_EQ(desktop->snapshot().scripted.chats[0].sent.size(), 1u);
}

TEST_F(ScriptRunTest, ACancelAfterAWriteSaysItMayHavePartlyHappened) {
    // Cancelled once the first event (the note's creation) has been delivered.
    auto afterFirst = [this] { return events() >= 1; };
    EXPECT_EQ(
        thrown([&] {
            runRequest({{"verb", "notes.create"}, {"title", "Plan"}}, afterFirst);
        }),
        (Failure{"cancelled", "Computer action cancelled; notes.create may have partially completed in Notes", std::nullopt}));
    // The note exists although the request failed, which is why the message may not claim that
    // nothing happened.
    EXPECT_EQ(desktop->snapshot().scripted.notes.size(), 1u);
    EXPECT_FALSE(engine->gate().runOpen());
    // A reading verb says nothing more.
    std::size_t before = events();
    // Events add up over the whole test, and the note's creation is already among them. Comparing
    // with a fresh count cancels after this verb's own first event; "at least 1" would be true
    // before it started.
    auto afterOne = [&] { return events() > before; };
    EXPECT_EQ(thrown([&] {
                  runRequest({{"verb", "notes.find"}, {"query", "x"}}, afterOne);
              }),
              (Failure{"cancelled", "Computer action cancelled", std::nullopt}));
}

TEST_F(ScriptRunTest, AFailedCompileClosesTheGateAndIsTriedAgain) {
    desktop->change([](DesktopModel& m) { m.scripting.apps["com.apple.reminders"].compileError = -2741; });
    EXPECT_EQ(thrown([&] {
                  runRequest({{"verb", "reminders.list"}});
              }),
              (Failure{"action_failed", "The Reminders verbs did not compile on this Mac (-2741)", std::nullopt}));
    EXPECT_FALSE(engine->gate().runOpen());
    // Dropping the app's entry takes the compile error away. The same engine then succeeds, so it
    // did not keep the failure as its answer for that app.
    desktop->change([](DesktopModel& m) { m.scripting.apps.erase("com.apple.reminders"); });
    EXPECT_EQ(runRequest({{"verb", "reminders.list"}})["verb"], "reminders.list");
}

TEST_F(ScriptRunTest, AnOpenQuestionRefusesTheRequestBeforeAnythingStarts) {
    auto asked = std::make_shared<Held<std::int32_t>>();
    permissionRead() = [asked](const Descriptor&, bool ask) { return ask ? asked->wait() : -1744; };
    // The first request gives up while its question is still waiting. This is the answer that lets
    // the waiting call return.
    releases.push_back([asked] { asked->give(-1743); });
    EXPECT_EQ(thrown([&] { runRequest({{"verb", "notes.find"}, {"query", "x"}}); }).code, "automation_permission_required");
    // Baselines rather than zeros, because the first request may already have looked for the app.
    // The refused one must add nothing to either count.
    int launched = *launches;
    std::size_t sent = events();
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("the refusal while a question is open", [&] {
        auto start = Clock::now();
        EXPECT_EQ(thrown([&] { runRequest({{"verb", "notes.create"}, {"title", "x"}}); }), stillAsking(App::notes));
        const double took = since(start);
        return took < 0.1 ? std::string() : "took " + std::to_string(took) + " s";
    }));
    EXPECT_EQ(*launches, launched);
    EXPECT_EQ(events(), sent);
}

TEST_F(ScriptRunTest, MessagesCompilesBeforeItLooksAtTheSendWindow) {
    desktop->change([](DesktopModel& m) { m.scripting.apps["com.apple.MobileSMS"].compileError = -2740; });
    // A deadline of 1000 ms after the epoch has long passed, so this request has two reasons to
    // fail. While the compile error stands it is the one reported; once it is gone, the deadline
    // is.
    Json late = {{"verb", "messages.send"}, {"chatId", "chat1"}, {"text", "hi"}, {"notAfterMs", 1000}};
    EXPECT_EQ(thrown([&] { runRequest(late); }),
              (Failure{"action_failed", "The Messages verbs did not compile on this Mac (-2740)", std::nullopt}));
    desktop->change([](DesktopModel& m) { m.scripting.apps.erase("com.apple.MobileSMS"); });
    EXPECT_EQ(thrown([&] { runRequest(late); }),
              (Failure{"send_deadline_passed", "Nothing was sent: the time for this send ran out before it reached Messages",
                       std::nullopt}));
    EXPECT_EQ(events(), 0u);
    EXPECT_FALSE(engine->gate().runOpen());
}
