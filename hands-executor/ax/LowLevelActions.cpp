/*
 * Turns one checked "act" request into synthetic input, an accessibility press or an application
 * launch. The closure made by lowLevelActBranches wraps the request in an InputAction, compares
 * the desktop with the expected observation unless the type is "activate", lets the overlay stand
 * aside for pointer types, and hands over to the function for that type. Those functions read
 * their parameters before they touch the desktop, and keep their guards and cancel checks close to
 * the posting. They also forget the kept observation around the action, since acting may change
 * what was observed, so the next request that names an observation needs a fresh one.
 */
#include "hands-executor/ax/LowLevelActions.h"

#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/GuardConstants.h"
#include "hands-executor/ax/ObservationChecks.h"
#include "hands-executor/ax/VeskIdentity.h"
#include "hands-executor/ax/WindowGuards.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Failure.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/desktop/SyntheticInput.h"

#include "platform/core/Semaphore.h"
#include "platform/desktop/Workspace.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace hands {

using platform::Json;
namespace EventType = platform::desktop::EventType;

namespace {

// Seconds. It is set on an element before it is messaged, so a hung application holds up an action
// only briefly.
constexpr float actTimeout = 0.2f;
constexpr int forceQuitKey = 53;
constexpr std::uint64_t optionFlag = 0x80000;
constexpr std::uint64_t commandFlag = 0x100000;

// "press_target" is left out because it performs AXPress on the element and never moves the
// pointer, so the overlay can stay where it is.
bool isPointerAction(const std::string& type) {
    return type == "move" || type == "click" || type == "click_target" || type == "drag" || type == "scroll";
}

// One "act" input request, with what every branch needs.
struct InputAction {
    // The guard, the observation and the action are borrowed, so a request must not outlive the
    // call that built it.
    OwnWindowGuard& guard;
    KeptObservation& kept;
    EventPoster poster;
    const Json& action;
    std::int64_t generation;
    // Empty when the action carries no "expectedObservationId"; validate() then does nothing, and
    // key and type actions skip the focus check too.
    std::optional<std::string> expected;

    void validate() const {
        if (expected) validateObservation(guard, kept, *expected);
    }
    void forget() const { kept.invalidate(); }
    // The wait is spent only when a Vesk window spans the point; elsewhere the action goes on at
    // once.
    void settleIfCovered(Point point) const {
        if (veskWindowSpans(guard, point)) guard.desktop.time().wait(veskSurfaceSettle);
    }
    void moveTo(Point point) const { mouse(poster, EventType::mouseMoved, point, MouseButton::left, 1); }
};

// Runs `body`; a failure in it forgets the observation too.
template <class F>
void forgettingOnFailure(const InputAction& request, F&& body) {
    try {
        body();
    } catch (...) {
        // Part of the action may already have reached the screen, so the old observation no longer
        // counts. The rethrow keeps the original error for the caller.
        request.forget();
        throw;
    }
}

Point pointObject(const Json& action, const char* key) {
    const Json& value = object(member(action, key));
    fields(value, {"x", "y"});
    return point(value);
}

// Parsing and the permission check come before forget(), so a request that fails there leaves the
// observation usable.
Json moveAction(const InputAction& request) {
    fields(request.action, {"type", "expectedObservationId", "x", "y"});
    Point at = point(request.action);
    requireAccessibility();
    request.forget();
    request.moveTo(at);
    return {};
}

// Serves both click forms: "click" brings its own coordinates, while "click_target" has them
// worked out from the kept target by targetPoint.
Json clickAction(const InputAction& request, bool onTarget) {
    if (onTarget)
        fields(request.action, {"type", "expectedObservationId", "observationId", "targetId", "button", "count"});
    else
        fields(request.action, {"type", "expectedObservationId", "x", "y", "button", "count"});
    ClickOptions options = clickOptions(request.action);
    requireAccessibility();
    Point at = onTarget ? targetPoint(request.guard, request.kept, request.action) : point(request.action);
    std::optional<std::string> checked = request.expected;
    // A target click without "expectedObservationId" is held to the observation its target came
    // from, so the window is still compared before a press.
    if (!checked && onTarget) checked = string(member(request.action, "observationId"), "observationId", false);
    // Handed to click as its hook, with n as the number of the press. A double click therefore
    // checks the window guard and the observation for n = 1 and n = 2, but settles and looks up
    // the target only for n = 1: the first press may itself change the selection or value that
    // validatedTarget compares.
    auto beforeDown = [&](int n) {
        if (n == 1) request.settleIfCovered(at);
        refuseVeskWindow(request.guard, at);
        // Called only for its failures. It passes only while the frame and activation point equal
        // the kept ones, so the point it finds is the one already in `at`.
        if (n == 1 && onTarget) targetPoint(request.guard, request.kept, request.action);
        if (checked) validateObservation(request.guard, request.kept, *checked);
    };
    // The observation has to last until click returns, because beforeDown compares against it. A
    // failure forgets it inside the wrapper, a success on the line after.
    forgettingOnFailure(request, [&] { click(request.poster, at, options, request.generation, beforeDown); });
    request.forget();
    return {};
}

Json pressAction(const InputAction& request) {
    fields(request.action, {"type", "expectedObservationId", "observationId", "targetId"});
    requireAccessibility();
    auto& desktop = request.guard.desktop;
    Target target = validatedTarget(request.guard, request.kept, request.action);
    // Gives the process that owns the element, or nothing when the accessibility call reports an
    // error.
    auto pidOf = [&](Element element) -> std::optional<std::int32_t> {
        desktop.accessibility().setMessagingTimeout(element, actTimeout);
        auto [result, pid] = desktop.accessibility().pid(element);
        if (result != 0) return std::nullopt;
        return pid;
    };
    // Each true result from refuseVesk leads to another round: the target is validated again and
    // its pid read afresh, as the desktop may have changed in the meantime. A false result ends
    // the loop with a target that was checked last.
    for (auto pid = pidOf(target.element); pid;) {
        Element element = target.element;
        auto window = [&]() -> std::optional<Element> {
            auto holding = windowHolding(request.guard, element);
            // When no window is found to hold the element, the window seen by the observation
            // stands in for it.
            return holding ? holding : request.kept.observedWindow;
        };
        if (!refuseVesk(request.guard, *pid, true, window)) break;
        target = validatedTarget(request.guard, request.kept, request.action);
        pid = pidOf(target.element);
    }
    desktop.accessibility().setMessagingTimeout(target.element, actTimeout);
    auto [namesResult, names] = desktop.accessibility().actionNames(target.element);
    // The action list is read first so that an element without AXPress gets a clear refusal and
    // the observation is kept.
    if (namesResult != 0 || std::find(names.begin(), names.end(), "AXPress") == names.end())
        throw Failure("unsupported_operation", "Target does not expose AXPress");
    request.guard.cancellation.check(request.generation);
    // Forgotten before the call, not after, because a press that reports an error may still have
    // changed the window.
    request.forget();
    std::int32_t error = desktop.accessibility().performAction(target.element, "AXPress");
    if (error != 0) throw Failure("action_failed", "AXPress failed: " + std::to_string(error));
    return {};
}

// Opens the application on another thread, as the system's completion would arrive,
// and waits for it; a cancellation leaves the open running.
Json activateAction(const InputAction& request) {
    fields(request.action, {"type", "expectedObservationId", "bundleId"});
    std::string bundleId = string(member(request.action, "bundleId"), "bundleId", false);
    // This precedes the installation check, so naming an application that is not installed also
    // costs the observation.
    request.forget();
    auto& desktop = request.guard.desktop;
    if (!desktop.workspace().urlForApplication(bundleId)) throw Failure("action_failed", "Application is not installed");
    struct Opening {
        platform::Semaphore done;
        std::optional<std::string> error;
    };
    // Shared by the thread and the waiter: a cancel can end the wait first, and the thread must
    // still have somewhere to write its result. The desktop is captured by reference and has to
    // outlive the thread.
    auto opening = std::make_shared<Opening>();
    std::thread([opening, &desktop, bundleId] {
        // The error is stored before the signal, so the waiter reads it only once it is complete.
        opening->error = desktop.workspace().openApplication(bundleId, true).error;
        opening->done.signal();
    }).detach();
    wait(opening->done, request.guard.cancellation, request.generation);
    if (opening->error) throw Failure("action_failed", *opening->error);
    return {};
}

Json dragAction(const InputAction& request) {
    fields(request.action, {"type", "expectedObservationId", "from", "to", "durationMs"});
    // Both ends are checked as objects before either point is read.
    const Json& fromObject = object(member(request.action, "from"));
    const Json& toObject = object(member(request.action, "to"));
    fields(fromObject, {"x", "y"});
    fields(toObject, {"x", "y"});
    Point from = point(fromObject);
    Point to = point(toObject);
    // Used when "durationMs" is absent. Zero is accepted and negative values are refused.
    double durationMs = 250;
    if (const Json* duration = member(request.action, "durationMs")) {
        durationMs = number(duration, "durationMs");
        if (durationMs < 0) throw invalid("durationMs must not be negative");
    }
    requireAccessibility();
    request.guard.cancellation.check(request.generation);
    forgettingOnFailure(request, [&] {
        // Read once, and it decides the route. When a Vesk window spans the end, the pointer
        // visits the end first so that window can settle, and only then goes to the start.
        // Otherwise the pointer goes straight to the start.
        bool endCovered = veskWindowSpans(request.guard, to);
        for (;;) {
            if (endCovered) {
                request.moveTo(to);
                request.settleIfCovered(to);
            }
            refuseVeskWindow(request.guard, to);
            request.moveTo(from);
            request.settleIfCovered(from);
            bool waited = refuseVeskWindow(request.guard, from);
            // A wait at the start makes the earlier check of the end out of date, so the whole
            // round is repeated until the start needs no wait.
            if (endCovered && waited) continue;
            if (endCovered) break;
            // The end was free at first. A Vesk window that has appeared there since fails the
            // drag, because the pointer never went there to let it settle.
            if (veskWindowSpans(request.guard, to)) throw veskWindowFailure();
            refuseVeskWindow(request.guard, to);
            break;
        }
        // Moving and settling take time, so the observation and the cancel are checked once more
        // just before the button can go down.
        request.validate();
        request.guard.cancellation.check(request.generation);
    });
    // The observation is forgotten through the callback, at the moment dragMotion chooses to run
    // it.
    dragMotion(request.poster, from, to, durationMs, request.generation, [&] { request.forget(); });
    return {};
}

// The centre of the frontmost application's focused window, when nothing else lies there.
Point focusedWindowCentre(const InputAction& request) {
    auto front = frontmostApplication(request.guard);
    if (!front) throw Failure("action_failed", "No frontmost application");
    auto& desktop = request.guard.desktop;
    Element application = Element::application(front->pid);
    desktop.accessibility().setMessagingTimeout(application, actTimeout);
    auto window = axElement(attribute(desktop, application, "AXFocusedWindow"));
    if (window) desktop.accessibility().setMessagingTimeout(*window, actTimeout);
    auto bounds = window ? axBounds(desktop, *window) : std::nullopt;
    if (!bounds) throw Failure("action_failed", "Focused window geometry unavailable; specify scroll at");
    // A window at (100, 50) of 800 by 600 gives the centre (500, 350).
    Point centre{bounds->x + bounds->width / 2, bounds->y + bounds->height / 2};

    Element systemWide = Element::systemWide();
    desktop.accessibility().setMessagingTimeout(systemWide, actTimeout);
    auto [result, hit] =
        desktop.accessibility().elementAtPosition(systemWide, {static_cast<float>(centre.x), static_cast<float>(centre.y)});
    // A failed or empty hit test counts as covered, so the scroll is refused when it is unknown
    // what lies there.
    bool covered = result != 0 || !hit;
    if (!covered) {
        auto [pidResult, pid] = desktop.accessibility().pid(*hit);
        // Only the process is compared: a sheet or another window of the same application at the
        // centre is accepted.
        covered = pidResult != 0 || pid != front->pid;
    }
    if (covered) throw Failure("stale_target", "Another application covers the focused window's scroll position");
    return centre;
}

Json scrollAction(const InputAction& request) {
    fields(request.action, {"type", "expectedObservationId", "deltaX", "deltaY", "at"});
    // Both 32-bit limits are exact as doubles, so a value within them survives the cast below
    // unchanged.
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    auto deltaX = static_cast<std::int32_t>(integer(member(request.action, "deltaX"), "deltaX", low, high));
    auto deltaY = static_cast<std::int32_t>(integer(member(request.action, "deltaY"), "deltaY", low, high));
    std::optional<Point> at;
    if (member(request.action, "at")) at = pointObject(request.action, "at");
    requireAccessibility();
    // An explicit "at" skips the focused-window lookup and its covering test; the Vesk window
    // guard below applies either way.
    Point where = at ? *at : focusedWindowCentre(request);
    // Tested before the pointer moves, so a scroll that cannot be made leaves no trace on the
    // desktop.
    if (!request.poster.canCreate(EventType::scrollWheel)) throw Failure("action_failed", "Cannot create scroll event");
    platform::desktop::InputEvent event;
    event.type = EventType::scrollWheel;
    event.scrollUnits = 0;
    // The vertical wheel comes first: deltaX 0 with deltaY -3 becomes {-3, 0}.
    event.wheels = {deltaY, deltaX};
    request.validate();
    request.guard.cancellation.check(request.generation);
    forgettingOnFailure(request, [&] {
        event.location = where;
        event.flags = 0;
        request.moveTo(where);
        request.settleIfCovered(where);
        // A true result means time was spent waiting, so the observation checked above may have
        // gone stale and is compared again.
        if (refuseVeskWindow(request.guard, where)) request.validate();
        request.guard.cancellation.check(request.generation);
        request.guard.desktop.input().post(event);
    });
    request.forget();
    return {};
}

Json keyAction(const InputAction& request) {
    fields(request.action, {"type", "expectedObservationId", "keyCode", "modifiers"});
    auto keyCode = static_cast<int>(integer(member(request.action, "keyCode"), "keyCode", 0, 127));
    std::vector<Modifier> held = modifiers(member(request.action, "modifiers"));
    // The flags are merged into one value so that the chord test ignores order and extra
    // modifiers: option and command give 0x180000, and adding shift still leaves both tested bits
    // set.
    std::uint64_t mask = 0;
    for (const Modifier& modifier : held) mask |= modifier.flag;
    // The force-quit chord is never sent, whatever else holds.
    if (keyCode == forceQuitKey && (mask & optionFlag) && (mask & commandFlag))
        throw Failure("force_quit_refused", "Refused: ⌥⌘⎋ is Force Quit. Vesk never force-quits apps or kills processes");
    requireAccessibility();
    refuseVeskKeyboardTarget(request.guard);
    // keyPress is not given the generation, so a cancel has to be noticed here.
    request.guard.cancellation.check(request.generation);
    // The window was compared before dispatch, but keys go to the focused element, so that must
    // match as well.
    if (request.expected) validateFocusedElement(request.guard, request.kept);
    // Both halves must be possible before either is sent; a key-down without its key-up would
    // leave the key held.
    if (!request.poster.canCreate(EventType::keyDown) || !request.poster.canCreate(EventType::keyUp))
        throw Failure("action_failed", "Cannot create keyboard event");
    request.forget();
    keyPress(request.poster, keyCode, held);
    return {};
}

Json typeAction(const InputAction& request) {
    fields(request.action, {"type", "expectedObservationId", "text"});
    std::string text = string(member(request.action, "text"), "text", true);
    requireAccessibility();
    refuseVeskKeyboardTarget(request.guard);
    if (request.expected) validateFocusedElement(request.guard, request.kept);
    request.forget();
    // Text can take a while to send, so typeText is given the generation, unlike keyPress.
    typeText(request.poster, text, request.generation);
    return {};
}

} // namespace

// The returned branches hold references to the guard and the observation, which must both outlive
// them. The two functions are moved in and owned by the closure.
ActBranches lowLevelActBranches(OwnWindowGuard& guard, KeptObservation& kept, std::function<void()> standAside,
                                std::function<bool(int type)> canCreate) {
    ActBranches branches;
    branches.input = [&guard, &kept, standAside = std::move(standAside), canCreate = std::move(canCreate)](
                         const Json& action, const std::string& type, std::int64_t generation) -> Json {
        InputAction request{guard, kept, EventPoster{guard.desktop, guard.cancellation, canCreate}, action, generation, {}};
        if (const Json* expected = member(action, "expectedObservationId"))
            request.expected = string(expected, "expectedObservationId", false);
        // "activate" is meant to change which application is in front, so the present one need not
        // match.
        if (type != "activate") request.validate();
        // Placed after the validation, so a stale request does not disturb the overlay.
        if (isPointerAction(type)) standAside();

        if (type == "move")
            moveAction(request);
        else if (type == "click" || type == "click_target")
            clickAction(request, type == "click_target");
        else if (type == "press_target")
            pressAction(request);
        else if (type == "drag")
            dragAction(request);
        else if (type == "scroll")
            scrollAction(request);
        else if (type == "key")
            keyAction(request);
        else if (type == "type")
            typeAction(request);
        else if (type == "activate")
            activateAction(request);
        // "posted" says that the action was sent, not that the application has responded to it.
        return Json{{"type", type}, {"status", "posted"}};
    };
    branches.invalidateObservation = [&kept] { kept.invalidate(); };
    return branches;
}

} // namespace hands
