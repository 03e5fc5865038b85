// Calendar and reminders access with the status read and the access request replaced
// by fakes, on shortened limits (questions 0.4 s, status reads 1 s).
#include "tests/hands-executor/scripts/QuestionFakes.h"
#include "tests/support/TimingRuns.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>

using namespace hands::HandsScripts;

namespace {

using Clock = TestClock;

// The value the table expects from thrown when dataConsent lets the verb go on instead of
// throwing.
const Failure passed{"none", "", std::nullopt};

// Statuses by kind, changed by a granted or refused request to `after`; requests
// answer with `reply` unless `asked` holds them.
struct Access {
    // Only the starting point: install copies it into `now`, so a change made here afterwards
    // reaches neither fake.
    std::map<DataKind, DataAccess> status;
    // Written for the kind that was asked about, once the request has its answer. Left empty, the
    // request changes no status, whatever the reply says.
    std::optional<DataAccess> after;
    DataReply reply;
    std::shared_ptr<Held<DataReply>> asked; // when set, requests wait on it
    std::shared_ptr<Held<DataAccess>> held; // when set, status reads wait on it
    // Shared, so the copies of Access that install takes and returns count into the same number as
    // the fake.
    std::shared_ptr<std::atomic<int>> requests = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    // The live statuses both fakes work on. It is null until install makes it; after that a test
    // can change it under `lock` to act as if the person had changed the setting.
    std::shared_ptr<std::map<DataKind, DataAccess>> now;

    // Puts both fakes in place. They capture the shared pointers by value, so they stay usable
    // after this Access is gone, but `after` and `reply` are copied at this moment and must be set
    // beforehand.
    void install() {
        now = std::make_shared<std::map<DataKind, DataAccess>>(status);
        dataStatus() = [now = now, held = held, lock = lock](DataKind kind) {
            // A held read returns what the gate is given and does not look at the map.
            if (held) return held->wait();
            std::lock_guard l(*lock);
            auto found = now->find(kind);
            // A kind with no entry counts as never asked about, so a test needs to list only the
            // kinds it cares about.
            return found == now->end() ? DataAccess::notDetermined : found->second;
        };
        dataRequest() = [now = now, after = after, reply = reply, asked = asked, requests = requests,
                         lock = lock](DataKind kind, DataCompletion completion) {
            // Counted before any wait, so a test sees a request as made while its question is
            // still unanswered.
            ++*requests;
            DataReply answer = asked ? asked->wait() : reply;
            // The new status is stored before the completion runs, so code that reads the status
            // on being told the answer finds the new one. The lock ends with this block: a
            // completion that read the status with it still held would lock the same mutex twice.
            if (after) {
                std::lock_guard l(*lock);
                (*now)[kind] = *after;
            }
            completion(answer.granted, answer.detail);
        };
    }
};

} // namespace

// Fixture that installs an Access and hands `releases` a callback for each gate in use, through
// which threads blocked on that gate can be let go.
class DataAccessTest : public QuestionsTest {
protected:
    // Works on a copy, so callers must assign the result back (`a = install(a)`); otherwise their
    // own `now` stays null and the statuses can't be reached from the test.
    Access install(Access access) {
        access.install();
        // The callback holds the gate by shared pointer, so the gate still exists when it is
        // opened, even if the test's Access is gone by then.
        if (access.asked) releases.push_back([asked = access.asked] { asked->give({}); });
        if (access.held) releases.push_back([held = access.held] { held->give(DataAccess::denied); });
        return access;
    }
};

// Only 4 depends on the version: the modern reading is write-only access, the older one is denied.
// Numbers outside 0 to 4, here 5 and -1, read as denied, so an unknown status never grants
// anything.
TEST(DataAccessTable, StatusNumbersReadByVersion) {
    const std::vector<std::tuple<long long, DataAccess, DataAccess>> cases = {
        {0, DataAccess::notDetermined, DataAccess::notDetermined},
        {1, DataAccess::restricted, DataAccess::restricted},
        {2, DataAccess::denied, DataAccess::denied},
        {3, DataAccess::full, DataAccess::full},
        {4, DataAccess::writeOnly, DataAccess::denied},
        {5, DataAccess::denied, DataAccess::denied},
        {-1, DataAccess::denied, DataAccess::denied},
    };
    for (const auto& [raw, modern, older] : cases) {
        EXPECT_EQ(dataAccess(raw, true), modern) << raw;
        EXPECT_EQ(dataAccess(raw, false), older) << raw;
    }
}

// Runs one verb per row and checks both the failure and how many requests went out. A settled
// status that serves the verb, or that the person has refused, must lead to no request at all.
TEST_F(DataAccessTest, TheAccessAVerbHasDecidesWhetherItRunsAsksOrFails) {
    const Failure off{"permission_required",
                      "Reminders access is off for Vesk: it can be turned on in System Settings, Privacy & Security, Reminders; "
                      "nothing was done",
                      "reminders"};
    const Failure restricted{"permission_required",
                             "Calendar access is restricted for Vesk on this Mac, for example by Screen Time or a device "
                             "management profile, so the person cannot change it in System Settings, Privacy & Security, "
                             "Calendars; nothing was done",
                             "calendars"};
    const Failure addOnly{"permission_required",
                          "Vesk may only add events to Calendar, not read them: full access can be turned on in System "
                          "Settings, Privacy & Security, Calendars; nothing was done",
                          "calendars"};
    // Longer than what is quoted: of these 250 characters the expected message keeps the first
    // 200.
    std::string longError(250, 'e');
    const Failure notAsked{"permission_required",
                           "macOS refused Vesk's request for access to Reminders without asking the person, so nobody has "
                           "decided it yet (EventKit said: " +
                               std::string(200, 'e') + "); nothing was done",
                           "reminders"};
    // One row: the status before, the status and reply a request brings, and the outcome with the
    // number of requests.
    struct Case {
        const char* name;
        Verb verb;
        DataAccess status;
        std::optional<DataAccess> after; // the status after a request
        DataReply reply;
        Failure failure;
        int requests;
    };
    const DataReply none{false, std::nullopt}, granted{true, std::nullopt};
    // The status after a request decides, not the reply: "write-only reads, then full" passes
    // although its reply is not granted. Write-only access serves adding an event at once, while
    // listing events first asks for more. "Not asked" is the row where the status is still
    // undetermined after a refusal, which gives its own message with the reply's detail. The notes
    // and messages rows pass with both kinds denied, since those verbs need neither.
    const std::vector<Case> cases = {
        {"full", Verb::remindersList, DataAccess::full, std::nullopt, none, passed, 0},
        {"write-only adds", Verb::calendarAddEvent, DataAccess::writeOnly, std::nullopt, none, passed, 0},
        {"write-only reads", Verb::calendarListEvents, DataAccess::writeOnly, DataAccess::writeOnly, none, addOnly, 1},
        {"write-only reads, then full", Verb::calendarListEvents, DataAccess::writeOnly, DataAccess::full, none, passed, 1},
        {"denied", Verb::remindersAdd, DataAccess::denied, std::nullopt, none, off, 0},
        {"restricted", Verb::calendarListEvents, DataAccess::restricted, std::nullopt, none, restricted, 0},
        {"granted", Verb::remindersComplete, DataAccess::notDetermined, DataAccess::full, granted, passed, 1},
        {"refused", Verb::remindersList, DataAccess::notDetermined, DataAccess::denied, none, off, 1},
        {"not asked", Verb::remindersList, DataAccess::notDetermined, DataAccess::notDetermined, DataReply{false, longError},
         notAsked, 1},
        {"notes need nothing", Verb::notesCreate, DataAccess::denied, std::nullopt, none, passed, 0},
        {"messages need nothing", Verb::messagesLookup, DataAccess::denied, std::nullopt, none, passed, 0},
    };
    for (const Case& c : cases) {
        // A new Access for each row, so the request count starts again at 0.
        Access a;
        // Both kinds get the row's status, so a row need not say which kind its verb uses.
        a.status = {{DataKind::calendars, c.status}, {DataKind::reminders, c.status}};
        a.after = c.after;
        a.reply = c.reply;
        a = install(a);
        EXPECT_EQ(thrown([&] { dataConsent(c.verb, uptime(), never); }), c.failure) << c.name;
        EXPECT_EQ(*a.requests, c.requests) << c.name;
    }
}

// Running out of time ends the verb but not the question: it stays pending, later verbs are
// answered from that fact, and no second request is made.
TEST_F(DataAccessTest, AQuestionNobodyAnswersStaysOpen) {
    Access a;
    // Nobody gives this gate a reply during the test, so the request stays blocked after its count
    // has gone up.
    a.asked = std::make_shared<Held<DataReply>>();
    a.status = {{DataKind::reminders, DataAccess::notDetermined}, {DataKind::calendars, DataAccess::notDetermined}};
    a = install(a);
    auto start = Clock::now();
    EXPECT_EQ(thrown([] { dataConsent(Verb::remindersList, uptime(), never); }),
              (Failure{"permission_required",
                       "Waiting for the person to allow Vesk to access Reminders: macOS is asking (on screen, or queued behind "
                       "another permission question there) and nobody has answered yet; nothing was done, and the question "
                       "stays there",
                       "reminders"}));
    // The first caller waits the whole 0.4 s before giving up.
    EXPECT_GE(since(start), 0.4);
    EXPECT_TRUE(dataQuestionPending(DataKind::reminders));

    // Both answers come at once, without the wait: asked again, they answer the same.
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("the answers while a question is open", [] {
        auto again = Clock::now();
        EXPECT_EQ(thrown([] { dataConsent(Verb::remindersList, uptime(), never); }),
                  (Failure{"permission_required",
                           "Waiting for the person to allow Vesk to access Reminders: macOS is still asking (on screen, or "
                           "queued behind another permission question there); nothing was done. Once they answer, the verb "
                           "can be tried again",
                           "reminders"}));
        // The other kind is blocked too, though it was never asked about: one open question holds
        // back a new one for either kind, with a message that names both.
        EXPECT_EQ(thrown([] { dataConsent(Verb::calendarListEvents, uptime(), never); }),
                  (Failure{"permission_required",
                           "Waiting for the person to answer macOS's question about access to Reminders first: a second "
                           "question would only wait behind it, where nobody sees it. Nothing was done; Vesk can ask about "
                           "access to Calendars once they answer",
                           "calendars"}));
        const double took = since(again);
        // The bound lies under the 0.4 s question limit, so a run in which either call waited out
        // that limit again would not pass.
        return took < 0.3 ? std::string() : "took " + std::to_string(took) + " s";
    }));
    // One request for all the calls above, also when the timed block had to run more than once.
    EXPECT_EQ(*a.requests, 1);
}

// An open question blocks only verbs that still need its answer. Once write access is there,
// adding an event goes on while listing events is still told to wait.
TEST_F(DataAccessTest, AddingAnEventGoesOnBesideAnOpenQuestionWhenWriteAccessServes) {
    Access a;
    a.asked = std::make_shared<Held<DataReply>>();
    a.status = {{DataKind::calendars, DataAccess::notDetermined}};
    a = install(a);
    // Listing needs full access, so this call opens the calendar question and leaves it open.
    EXPECT_EQ(thrown([] { dataConsent(Verb::calendarListEvents, uptime(), never); }).code, "permission_required");
    ASSERT_TRUE(dataQuestionPending(DataKind::calendars));
    {
        // The fakes read the map under the same lock and may do so from another thread.
        std::lock_guard l(*a.lock);
        (*a.now)[DataKind::calendars] = DataAccess::writeOnly;
    }
    EXPECT_TRUE(dataServesAdd(DataKind::calendars, uptime(), never));
    // Called without thrown, so a failure here would escape and fail the test.
    dataConsent(Verb::calendarAddEvent, uptime(), never);
    // The same status does not serve a read, so this verb still gets the answer for an open
    // question.
    EXPECT_EQ(thrown([] { dataConsent(Verb::calendarListEvents, uptime(), never); }), dataStillAsking(DataKind::calendars));
}

// A status read that hangs must not hang the verb, and a second verb must not start another read
// or wait out the limit again.
TEST_F(DataAccessTest, AHeldStatusReadFailsWithoutPermissionAndAtOnceWhileStillHeld) {
    Access a;
    a.held = std::make_shared<Held<DataAccess>>();
    a = install(a);
    // Raised from 0.4 s so that the 1 s limit on status reads is what ends the wait.
    limits().consentWait = 30;
    const Failure held{"permission_required",
                       "macOS did not say in time whether Vesk may access Calendars; nothing was done. The verb can be tried "
                       "again",
                       std::nullopt};
    auto start = Clock::now();
    EXPECT_EQ(thrown([] { dataConsent(Verb::calendarAddEvent, uptime(), never); }), held);
    // At least the full read limit has passed, which shows the 0.4 s question limit was not what
    // ended it.
    EXPECT_GE(since(start), 1.0);
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("the answer while the read is still held", [&] {
        auto again = Clock::now();
        EXPECT_EQ(thrown([] { dataConsent(Verb::calendarAddEvent, uptime(), never); }), held);
        const double took = since(again);
        return took < 0.3 ? std::string() : "took " + std::to_string(took) + " s";
    }));
    // The second verb was answered from the read already under way; repeating the timed block adds
    // no call either.
    EXPECT_EQ(a.held->calls, 1);
    // The limit is what is left of the 30 s answer wait when that is shorter: 0.2 s
    // here, against a decision limit long enough that no load could blur the two.
    limits().decideLimit = 30;
    start = Clock::now();
    // Begun 29.8 s ago out of 30 s, so 0.2 s are left. Reminders is asked about because a
    // calendars call is answered at once while its read is held, which would show nothing about
    // the limit.
    EXPECT_EQ(thrown([] { dataDecide(DataKind::reminders, uptime() - 29.8, never); }).code, "permission_required");
    EXPECT_LT(since(start), 10);
}

// The request is never answered here, so the cancel is what ends the wait, and it must end it long
// before the 30 s are over.
TEST_F(DataAccessTest, ACancelIsSeenWithinOneSlice) {
    Access a;
    a.asked = std::make_shared<Held<DataReply>>();
    a.status = {{DataKind::reminders, DataAccess::notDetermined}};
    a = install(a);
    limits().consentWait = 30;
    std::atomic<bool> cancelled{false};
    std::atomic<double> cancelAt{0};
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Stored before the flag, so whoever sees the flag set also finds the time it was set.
        cancelAt = uptime();
        cancelled = true;
    });
    Failure failure = thrown([&] { dataConsent(Verb::remindersAdd, uptime(), [&] { return cancelled.load(); }); });
    // Taken before the join, so it measures the verb's return and not the end of the thread.
    double seen = uptime() - cancelAt;
    canceller.join();
    EXPECT_EQ(failure, (Failure{"cancelled", "Computer action cancelled", std::nullopt}));
    // Seen by the next slice; the bound leaves room for any load and still lies
    // far inside the half-minute wait.
    EXPECT_LT(seen, 10);
    // Cancelling the verb does not take back the question, so later verbs must still treat it as
    // open.
    EXPECT_TRUE(dataQuestionPending(DataKind::reminders));
}
