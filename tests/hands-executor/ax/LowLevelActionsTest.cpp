/*
 * Runs low-level actions through act against a synthetic desktop and checks three things together:
 * the status or failure, whether the kept observation was forgotten, and which input events were
 * posted. runAction is the common path: it builds a kept observation of the editor, hands it to
 * lowLevelActBranches with the fixture's guard, runs the action and gathers the results into an
 * Outcome. Its canCreate callback is asked as events are made, so a test can refuse a chosen event
 * or cancel at that moment. Tests use a new fixture for each action, since posted events and the
 * cancellation state belong to the fixture.
 */
#include "hands-executor/ax/LowLevelActions.h"

#include "hands-executor/ax/VeskIdentity.h"

#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Failure.h"
#include "platform/desktop/SyntheticInput.h"
#include "tests/hands-executor/ax/GuardFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace hands;
using platform::Json;
using vesk::test::GuardFixture;

// An observation of the frontmost editor (pid 40) as "observe" would keep it.
KeptObservation keptEditor(GuardFixture& fixture) {
    // These values have to match the desktop of guardDesktop, since the guard compares them with
    // what it finds there. The id "obs" is the one that rows name when they mean the current
    // observation.
    KeptObservation kept;
    kept.observationId = "obs";
    kept.observedPid = 40;
    kept.observedWindow = fixture.element(40, "editor-window");
    kept.observedWindowBounds = Rect{0, 500, 400, 400};
    kept.observedFocusedElement = fixture.element(40, "editor-text"); // the editor reports no focus now
    return kept;
}

// What one action left behind, whether it finished or threw.
struct Outcome {
    std::string outcome; // "posted", "completed" or the failure's code and message
    bool forgotten = false;
    std::vector<platform::desktop::InputEvent> events;
};

// Runs one action through "act" with the desktop's branches; `canCreate` may refuse events.
Outcome runAction(
    GuardFixture& fixture, const Json& action, std::function<bool(int)> canCreate = [](int) { return true; }) {
    // Answers the trust check with yes, so the outcomes do not depend on the permissions of the
    // machine running the tests.
    setAccessibilityTrustTest([] { return true; });
    KeptObservation kept = keptEditor(fixture);
    // The branches work on this very observation, which must outlive the act call; its id is
    // looked at afterwards to see whether the action cleared it.
    ActBranches branches = lowLevelActBranches(
        *fixture.guard, kept, [] {}, std::move(canCreate));
    Outcome run;
    try {
        run.outcome = act(Json{{"action", action}}, fixture.cancellation.current(), fixture.cancellation, branches,
                          fixture.clock)["status"];
    } catch (const Failure& failure) {
        run.outcome = failure.code + ": " + failure.message;
    }
    // An empty observationId is what "forgotten" means here; the other kept fields are not looked
    // at.
    run.forgotten = !kept.observationId;
    // Read after the catch, so events posted before a failure are reported too.
    run.events = fixture.desktop->input().events();
    return run;
}

// An action refused while its fields, its target or its expected observation are checked leaves
// the observation usable. Once it starts to act the observation is dropped, even if the action
// then fails, because the screen may no longer match it.
TEST(LowLevelActions, EachTypeForgetsTheObservationOnlyOnceItActs) {
    struct Case {
        Json action;
        std::string outcome;
        bool forgotten;
    };
    // Pairs of rows show the border. A click at (20, 20) fails but forgets, since the pointer has
    // moved; a click expecting "other" fails before that and keeps "obs". Activating an
    // application that is not installed forgets too, and so does typing an empty text, while
    // list_files completes without touching the observation. The key that expects "obs" is refused
    // because the kept focused element no longer matches the editor, which reports no focus.
    const std::vector<Case> cases = {
        {{{"type", "move"}, {"x", 5}, {"y", 600}}, "posted", true},
        {{{"type", "move"}, {"x", 5}}, "invalid_request: Invalid y", false},
        {{{"type", "click"}, {"x", 5}, {"y", 600}}, "posted", true},
        // The window guard refuses after the pointer moved.
        {{{"type", "click"}, {"x", 20}, {"y", 20}}, "vesk_window: " + veskWindowFailure().message, true},
        {{{"type", "click"}, {"x", 5}, {"y", 600}, {"expectedObservationId", "other"}},
         "stale_target: Observe again; the foreground application changed",
         false},
        {{{"type", "click_target"}, {"observationId", "obs"}, {"targetId", "none"}},
         "stale_target: Observe again; the target or focused window changed",
         false},
        {{{"type", "press_target"}, {"observationId", "obs"}, {"targetId", "none"}},
         "stale_target: Observe again; the target or focused window changed",
         false},
        {{{"type", "drag"}, {"from", {{"x", 5}, {"y", 600}}}, {"to", {{"x", 50}, {"y", 650}}}, {"durationMs", 0}},
         "posted",
         true},
        {{{"type", "drag"}, {"from", {{"x", 5}, {"y", 600}}}, {"to", {{"x", 20}, {"y", 20}}}, {"durationMs", 0}},
         "vesk_window: " + veskWindowFailure().message,
         true},
        {{{"type", "scroll"}, {"deltaX", 0}, {"deltaY", 3}, {"at", {{"x", 5}, {"y", 600}}}}, "posted", true},
        {{{"type", "scroll"}, {"deltaX", 0}, {"deltaY", 3}, {"at", {{"x", 20}, {"y", 20}}}},
         "vesk_window: " + veskWindowFailure().message,
         true},
        {{{"type", "key"}, {"keyCode", 4}}, "posted", true},
        {{{"type", "key"}, {"keyCode", 53}, {"modifiers", {"option", "command"}}},
         "force_quit_refused: Refused: ⌥⌘⎋ is Force Quit. Vesk never force-quits apps or kills processes",
         false},
        {{{"type", "key"}, {"keyCode", 4}, {"expectedObservationId", "obs"}},
         "stale_target: Observe again; keyboard focus changed",
         false},
        {{{"type", "type"}, {"text", ""}}, "posted", true},
        {{{"type", "activate"}, {"bundleId", "com.example.none"}}, "action_failed: Application is not installed", true},
        {{{"type", "list_files"}, {"path", "/"}}, "completed", false},
    };
    // The desktop is rebuilt for each row, so one row's pointer moves and events cannot affect the
    // next.
    for (const auto& c : cases) {
        GuardFixture fixture(vesk::test::guardDesktop());
        Outcome run = runAction(fixture, c.action);
        EXPECT_EQ(run.outcome, c.outcome) << c.action.dump();
        EXPECT_EQ(run.forgotten, c.forgotten) << c.action.dump();
    }
}

TEST(LowLevelActions, ADragCancelledBeforeItsFirstStepReleasesAtTheStart) {
    GuardFixture fixture(vesk::test::guardDesktop());
    namespace EventType = platform::desktop::EventType;
    // The cancel arrives while the press is being made.
    Outcome run =
        runAction(fixture, {{"type", "drag"}, {"from", {{"x", 5}, {"y", 600}}}, {"to", {{"x", 50}, {"y", 650}}}}, [&](int type) {
            // Returning true after cancelling lets the press still be made and posted. The drag
            // therefore notices the cancel with the button already down, the case in which a
            // release is owed.
            if (type == EventType::leftMouseDown) fixture.cancellation.cancel();
            return true;
        });
    EXPECT_EQ(run.outcome, "cancelled: Computer action cancelled");
    EXPECT_TRUE(run.forgotten);
    // The move to the start, the press and the release: no drag event came between them.
    ASSERT_EQ(run.events.size(), 3u);
    EXPECT_EQ(run.events[1].type, EventType::leftMouseDown);
    EXPECT_EQ(run.events[2].type, EventType::leftMouseUp);
    // The pointer never left the start, so the button is let go there and not at (50, 650), which
    // would drop something at the destination.
    EXPECT_EQ(run.events[2].location, (Point{5, 600}));
}

TEST(LowLevelActions, EveryEventThatCannotBeMadeFailsAndLetsGo) {
    namespace EventType = platform::desktop::EventType;
    // One row: the action, which request for an event to refuse, and what must have been posted by
    // the end.
    struct Case {
        Json action;
        int refusedType;
        int refusedTime; // which request for that type is refused, from 1
        std::string outcome;
        std::vector<std::pair<int, std::uint64_t>> events; // type and flags of what was posted
    };
    const Json shiftCommand = {{"type", "key"}, {"keyCode", 4}, {"modifiers", {"shift", "command"}}};
    // The rows show what is made ahead of posting. A refused keyUp leaves no events at all, not
    // even modifiers, so the key events are made before anything is posted. With the second
    // modifier event refused, the first (0x20000) is out already and an event with flags 0 follows
    // to release it. For "ab" the second keyDown is refused after the first down and up pair was
    // posted. The failed drag still posts its leftMouseUp.
    const std::vector<Case> cases = {
        {{{"type", "move"}, {"x", 5}, {"y", 600}}, EventType::mouseMoved, 1, "action_failed: Cannot create pointer event", {}},
        // The release fails after the press was posted.
        {{{"type", "click"}, {"x", 5}, {"y", 600}},
         EventType::leftMouseUp,
         1,
         "action_failed: Cannot create pointer event",
         {{EventType::mouseMoved, 0}, {EventType::leftMouseDown, 0}}},
        {{{"type", "drag"}, {"from", {{"x", 5}, {"y", 600}}}, {"to", {{"x", 50}, {"y", 650}}}},
         EventType::leftMouseDragged,
         1,
         "action_failed: Cannot create pointer event",
         {{EventType::mouseMoved, 0}, {EventType::leftMouseDown, 0}, {EventType::leftMouseUp, 0}}},
        {{{"type", "scroll"}, {"deltaX", 0}, {"deltaY", 3}, {"at", {{"x", 5}, {"y", 600}}}},
         EventType::scrollWheel,
         1,
         "action_failed: Cannot create scroll event",
         {}},
        {shiftCommand, EventType::keyUp, 1, "action_failed: Cannot create keyboard event", {}},
        {shiftCommand,
         EventType::flagsChanged,
         2,
         "action_failed: Cannot create modifier event",
         {{EventType::flagsChanged, 0x20000}, {EventType::flagsChanged, 0}}},
        {{{"type", "type"}, {"text", "ab"}},
         EventType::keyDown,
         2,
         "action_failed: Cannot create Unicode event",
         {{EventType::keyDown, 0}, {EventType::keyUp, 0}}},
    };
    for (const auto& c : cases) {
        GuardFixture fixture(vesk::test::guardDesktop());
        // Counts the requests for each event type; a type not seen before starts at 0, so the
        // first request counts as 1.
        std::map<int, int> asked;
        // The count stands left of the || so that it goes up on every request. Only the chosen
        // request for the chosen type is refused: with keyDown and 2, the first keyDown passes (1
        // != 2), the second is refused, and other types pass throughout.
        Outcome run =
            runAction(fixture, c.action, [&](int type) { return ++asked[type] != c.refusedTime || type != c.refusedType; });
        EXPECT_EQ(run.outcome, c.outcome) << c.action.dump();
        std::vector<std::pair<int, std::uint64_t>> posted;
        for (const auto& event : run.events) posted.emplace_back(event.type, event.flags);
        EXPECT_EQ(posted, c.events) << c.action.dump();
    }
}

// The shape of both ends is checked before any coordinate is read, so a fault in the shape of "to"
// is reported ahead of a bad x in "from".
TEST(LowLevelActions, ADragChecksBothEndsAreObjectsBeforeReadingAPoint) {
    const Json badX = {{"x", "a"}, {"y", 1}};
    struct Case {
        Json from, to;
        std::string outcome;
    };
    // The first three rows share the same bad "from". Its "Invalid x" appears only in the third,
    // where "to" has the right shape; the number 5 and the extra field z are reported first. The
    // last row shows that the coordinates of "to" are read as well.
    const std::vector<Case> cases = {
        {badX, 5, "invalid_request: Expected object"},
        {badX, {{"x", 1}, {"y", 1}, {"z", 1}}, "invalid_request: Unknown field"},
        {badX, {{"x", 1}, {"y", 1}}, "invalid_request: Invalid x"},
        {{{"x", 1}, {"y", 1}}, {{"x", 1}, {"y", "b"}}, "invalid_request: Invalid y"},
    };
    for (const auto& c : cases) {
        GuardFixture fixture(vesk::test::guardDesktop());
        Outcome run = runAction(fixture, {{"type", "drag"}, {"from", c.from}, {"to", c.to}});
        EXPECT_EQ(run.outcome, c.outcome) << c.from.dump() << " " << c.to.dump();
        // Both points are read before the first pointer event, so a bad end moves nothing.
        EXPECT_TRUE(run.events.empty());
    }
}

// The window was walked with a long budget, so its own time-out is long; it now takes
// 5 s to answer. The checks read it with their short time-out and decide at once.
TEST(LowLevelActions, ChecksReadASlowWindowWithTheirShortTimeOut) {
    struct Case {
        Json action;
        std::string outcome;
    };
    // Each action needs the focused window for a different reason: the move to compare it with the
    // kept observation, the scroll without "at" to find a place to scroll. An unanswered read must
    // end in a refusal, not in a guess.
    const std::vector<Case> cases = {
        {{{"type", "move"}, {"x", 5}, {"y", 600}, {"expectedObservationId", "obs"}},
         "stale_target: Observe again; the focused window changed"},
        {{{"type", "scroll"}, {"deltaX", 0}, {"deltaY", 3}},
         "action_failed: Focused window geometry unavailable; specify scroll at"},
    };
    for (const auto& c : cases) {
        Json description = vesk::test::guardDesktop();
        // The position in the list has to be that of the editor's window in guardDesktop; if the
        // order there changes, the delay lands on another window.
        description["apps"][3]["windows"][0]["element"]["latency"] = 5;
        GuardFixture fixture(description);
        // Ten seconds is longer than the 5 s latency, so a check that left the element's own
        // time-out in place would get its answer, only 5 s later.
        fixture.desktop->accessibility().setMessagingTimeout(fixture.element(40, "editor-window"), 10);
        double before = fixture.clock.uptime();
        Outcome run = runAction(fixture, c.action);
        EXPECT_EQ(run.outcome, c.outcome) << c.action.dump();
        // Measured on the fixture's clock. The bound covers the whole action, so several short
        // reads together must also stay below 0.4 s.
        EXPECT_LT(fixture.clock.uptime() - before, 0.4) << c.action.dump();
    }
}

} // namespace
