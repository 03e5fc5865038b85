// Automation consent with the permission read replaced by fakes that answer late or
// never, on shortened limits (questions 0.4 s, decisions 1 s).
#include "tests/hands-executor/scripts/QuestionFakes.h"
#include "tests/support/TimingRuns.h"

#include "platform/desktop/AppleEvent.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>

using namespace hands::HandsScripts;
using platform::desktop::Descriptor;

namespace {

using Clock = TestClock;

std::string bundleOf(const Descriptor& target) { return target.data() ? *target.data() : ""; }

// Decisions by bundle id (an app not listed is allowed); asking waits on `asked`.
struct Automation {
    std::map<std::string, std::int32_t> decisions;
    std::shared_ptr<Held<std::int32_t>> asked = std::make_shared<Held<std::int32_t>>();
    std::shared_ptr<Held<std::int32_t>> decided; // when set, every decision waits on it
    std::shared_ptr<std::atomic<int>> asks = std::make_shared<std::atomic<int>>(0);

    PermissionRead read() const {
        return [decisions = decisions, asked = asked, decided = decided, asks = asks](const Descriptor& target, bool ask) {
            if (ask) {
                ++*asks;
                return asked->wait();
            }
            if (decided) return decided->wait();
            auto found = decisions.find(bundleOf(target));
            return found == decisions.end() ? 0 : found->second;
        };
    }
};

} // namespace

class Consent : public QuestionsTest {
protected:
    Automation install(Automation automation) {
        permissionRead() = automation.read();
        releases.push_back([asked = automation.asked] { asked->give(-1743); });
        if (automation.decided) releases.push_back([decided = automation.decided] { decided->give(0); });
        return automation;
    }
};

TEST_F(Consent, AllowedControlAsksNothing) {
    Automation a = install({});
    consent(App::notes, never);
    EXPECT_EQ(*a.asks, 0);
    EXPECT_FALSE(questionPending(App::notes));
}

TEST_F(Consent, FinalStatusesBecomeTheirFailures) {
    const std::vector<std::pair<std::int32_t, Failure>> cases = {
        {-1743,
         {"automation_permission_denied",
          "This Mac does not allow Vesk to control Reminders; it can be turned on in System Settings, Privacy & Security, "
          "Automation",
          "automation"}},
        {-600, {"action_failed", "Reminders is not running", std::nullopt}},
        {-50, {"action_failed", "macOS could not say whether Vesk may control Reminders (-50)", std::nullopt}},
    };
    for (const auto& [status, failure] : cases) {
        Automation a;
        a.decisions["com.apple.reminders"] = status;
        install(a);
        EXPECT_EQ(thrown([] { consent(App::reminders, never); }), failure) << status;
    }
    EXPECT_EQ(
        consentFailure(-1744, App::calendar),
        (Failure{"automation_permission_required", "Vesk needs the person's permission to control Calendar", "automation"}));
}

TEST_F(Consent, TheDialogsAnswerDecides) {
    Automation a;
    a.decisions["com.apple.Notes"] = -1744;
    install(a);
    limits().consentWait = 5;
    std::jthread answer([asked = a.asked] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        asked->give(-1743);
    });
    EXPECT_EQ(thrown([] { consent(App::notes, never); }).code, "automation_permission_denied");
    answer.join();
}

TEST_F(Consent, AQuestionNobodyAnswersStaysOpenAndHoldsBackOtherQuestions) {
    Automation a;
    a.decisions = {{"com.apple.Notes", -1744}, {"com.apple.iCal", -1744}};
    install(a);
    auto start = Clock::now();
    EXPECT_EQ(thrown([] { consent(App::notes, never); }),
              (Failure{"automation_permission_required",
                       "Waiting for the person to allow Vesk to control Notes: macOS is asking (on screen, or queued behind "
                       "another permission question there) and nobody has answered yet; nothing was done, and the question "
                       "stays there",
                       "automation"}));
    EXPECT_GE(since(start), 0.4);
    EXPECT_TRUE(questionPending(App::notes));

    EXPECT_EQ(stillAsking(App::notes).message,
              "Waiting for the person to allow Vesk to control Notes: macOS is still asking (on screen, or queued behind another "
              "permission question there); nothing was done. Once they answer, the verb can be tried again");
    // Both answers come at once, without the wait: asked again, they answer the same.
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("the answers while a question is open", [] {
        auto start = Clock::now();
        EXPECT_EQ(thrown([] { consent(App::notes, never); }), stillAsking(App::notes));
        EXPECT_EQ(thrown([] { consent(App::calendar, never); }),
                  (Failure{"automation_permission_required",
                           "Waiting for the person to answer macOS's question about controlling Notes first: a second question "
                           "would only wait behind it, where nobody sees it. Nothing was done; Vesk can ask about controlling "
                           "Calendar once they answer",
                           "automation"}));
        const double took = since(start);
        return took < 0.3 ? std::string() : "took " + std::to_string(took) + " s";
    }));
    // An app whose control is already allowed is not held up.
    consent(App::reminders, never);
    EXPECT_EQ(*a.asks, 1);

    // Once the person answers, the next request decides afresh.
    Automation allowed;
    allowed.asked = a.asked;
    permissionRead() = allowed.read();
    a.asked->give(0);
    auto until = Clock::now() + std::chrono::seconds(2);
    while (questionPending(App::notes) && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    consent(App::notes, never);
}

TEST_F(Consent, AHeldDecisionFailsAfterItsLimitAndAtOnceWhileStillHeld) {
    Automation a;
    a.decided = std::make_shared<Held<std::int32_t>>();
    install(a);
    auto start = Clock::now();
    Failure held = thrown([] { consent(App::notes, never); });
    EXPECT_EQ(held, (Failure{"automation_permission_required",
                             "Waiting for macOS to say whether Vesk may control Notes: it did not answer within 1 s (macOS "
                             "holds that answer while a question about controlling Notes is open on screen); nothing was done. "
                             "The verb can be tried again, and macOS may then ask the person about Vesk",
                             std::nullopt}));
    EXPECT_GE(since(start), 1.0);
    EXPECT_TRUE(vesk::test::timingHoldsInOneOfThreeRuns("the answer while the decision is still held", [&] {
        auto again = Clock::now();
        EXPECT_EQ(thrown([] { consent(App::notes, never); }), held);
        const double took = since(again);
        return took < 0.3 ? std::string() : "took " + std::to_string(took) + " s";
    }));
    EXPECT_EQ(a.decided->calls, 1);
    limits().decideLimit = 10;
    EXPECT_NE(decisionHeld(App::notes).message.find("within 10 s"), std::string::npos);
}

TEST_F(Consent, ACancelIsSeenWithinOneSliceAndLeavesTheQuestionOpen) {
    Automation a;
    a.decisions["com.apple.Notes"] = -1744;
    install(a);
    limits().consentWait = 30;
    std::atomic<bool> cancelled{false};
    std::atomic<double> cancelAt{0};
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancelAt = uptime();
        cancelled = true;
    });
    Failure failure = thrown([&] { consent(App::notes, [&] { return cancelled.load(); }); });
    double seen = uptime() - cancelAt;
    canceller.join();
    EXPECT_EQ(failure, (Failure{"cancelled", "Computer action cancelled", std::nullopt}));
    // Seen by the next 50 ms slice; the bound leaves room for any load and still
    // lies far inside the half-minute wait.
    EXPECT_LT(seen, 10);
    EXPECT_TRUE(questionPending(App::notes));

    // A decision that does not come is left the same way, long before its limit.
    limits().decideLimit = 30;
    Automation slow;
    slow.decided = std::make_shared<Held<std::int32_t>>();
    install(slow);
    cancelled = false;
    std::jthread again([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancelAt = uptime();
        cancelled = true;
    });
    failure = thrown([&] { decide(targetOf(App::reminders), App::reminders, [&] { return cancelled.load(); }); });
    seen = uptime() - cancelAt;
    again.join();
    EXPECT_EQ(failure.code, "cancelled");
    EXPECT_LT(seen, 10);
}
