/*
 * Compares the live desktop with the kept observation and throws when they differ, so that input
 * is not sent to a screen the caller has not seen. validateObservation covers the application and
 * its focused window, validateFocusedElement the keyboard focus, and validatedTarget a single
 * element; targetPoint builds on the last and adds a hit test. The kept observation is only read
 * here: forgetting it is left to the callers.
 */
#include "hands-executor/ax/ObservationChecks.h"

#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/VeskIdentity.h"
#include "hands-executor/protocol/Failure.h"

#include "hands-executor/protocol/Readers.h"

#include <optional>
#include <unordered_set>

namespace hands {

namespace {

constexpr float checkTimeout = 0.2f;

Failure stale(const char* message) { return Failure("stale_target", message); }

// The application's element attribute, read with the checks' short time-out.
std::optional<Element> applicationElement(OwnWindowGuard& guard, std::int32_t pid, const char* name) {
    Element application = Element::application(pid);
    guard.desktop.accessibility().setMessagingTimeout(application, checkTimeout);
    return axElement(attribute(guard.desktop, application, name));
}

// Every element read here first gets the short time-out, so a hung application
// delays the check by little.
Element timed(OwnWindowGuard& guard, Element element) {
    guard.desktop.accessibility().setMessagingTimeout(element, checkTimeout);
    return element;
}

} // namespace

void validateObservation(OwnWindowGuard& guard, const KeptObservation& kept, const std::string& id) {
    const char* foreground = "Observe again; the foreground application changed";
    // The id is compared before the desktop is asked anything, so an outdated request fails
    // without messaging an application.
    if (!kept.observationId || *kept.observationId != id || !kept.observedPid) throw stale(foreground);
    auto front = frontmostApplication(guard);
    if (!front || front->pid != *kept.observedPid) throw stale(foreground);

    const char* window = "Observe again; the focused window changed";
    auto current = applicationElement(guard, *kept.observedPid, "AXFocusedWindow");
    // No focused window then and none now counts as unchanged. A window that has appeared, gone or
    // been replaced is stale.
    if (!current && !kept.observedWindow) return;
    if (!current || !kept.observedWindow || !(*current == *kept.observedWindow)) throw stale(window);
    auto bounds = axBounds(guard.desktop, timed(guard, *current));
    // A frame that could be read only one of the two times is a change too.
    if (bounds.has_value() != kept.observedWindowBounds.has_value()) throw stale(window);
    // The match is exact: a window moved from x 100 to x 101 fails, since coordinates taken from
    // the observation would now miss.
    if (bounds && !(*bounds == *kept.observedWindowBounds)) throw stale(window);
}

void validateFocusedElement(OwnWindowGuard& guard, const KeptObservation& kept) {
    if (!kept.observedPid) throw stale("Observe again; the input target changed");
    auto current = applicationElement(guard, *kept.observedPid, "AXFocusedUIElement");
    // As with windows, no focus on both sides is a match.
    if (!current && !kept.observedFocusedElement) return;
    if (!current || !kept.observedFocusedElement || !(*current == *kept.observedFocusedElement))
        throw stale("Observe again; keyboard focus changed");
}

Target validatedTarget(OwnWindowGuard& guard, const KeptObservation& kept, const platform::Json& action) {
    std::string observationId = string(member(action, "observationId"), "observationId", false);
    std::string targetId = string(member(action, "targetId"), "targetId", false);
    auto changed = [] { return stale("Observe again; the target or focused window changed"); };
    if (!kept.observationId || *kept.observationId != observationId) throw changed();
    auto found = kept.targets.find(targetId);
    if (found == kept.targets.end()) throw changed();
    Target target = found->second;
    if (!kept.observedPid) throw changed();
    auto front = frontmostApplication(guard);
    // Stricter than validateObservation: without an observed window no target can be valid.
    if (!front || front->pid != *kept.observedPid || !kept.observedWindow) throw changed();
    auto window = applicationElement(guard, *kept.observedPid, "AXFocusedWindow");
    // The window's own frame is not compared here, because the target's frame is checked below.
    if (!window || !(*window == *kept.observedWindow)) throw changed();

    auto& desktop = guard.desktop;
    Element element = timed(guard, target.element);
    auto bounds = axBounds(desktop, element);
    if (!bounds || !(*bounds == target.bounds)) throw changed();
    auto role = attribute(desktop, element, "AXRole");
    const std::string* roleText = role ? role->asString() : nullptr;
    // An unreadable role counts as empty text, the same way observe stores it, so two unreadable
    // roles match.
    if ((roleText ? *roleText : std::string()) != target.role) throw changed();
    if (axLabel(desktop, element) != target.label) throw changed();
    if (axScalarValue(desktop, element) != target.value) throw changed();
    // The states are optional, so "not known" and "false" differ and a switch between them is a
    // change.
    if (axBoolean(desktop, element, "AXSelected") != target.selected) throw changed();
    if (axActivationPoint(desktop, element, *bounds) != target.activationPoint) throw changed();
    // Has its own code because the target is still the observed one, and observing again would not
    // enable it.
    if (!axEnabled(desktop, element)) throw Failure("target_disabled", "Target is disabled");
    return target;
}

Point targetPoint(OwnWindowGuard& guard, const KeptObservation& kept, const platform::Json& action) {
    Target target = validatedTarget(guard, kept, action);
    // Without an activation point the centre is used: a frame at (10, 20) of 100 by 40 gives (60,
    // 40).
    Point point = target.activationPoint
                      ? *target.activationPoint
                      : Point{target.bounds.x + target.bounds.width / 2, target.bounds.y + target.bounds.height / 2};
    auto ax = guard.desktop.accessibility();
    auto [result, hit] =
        ax.elementAtPosition(timed(guard, Element::systemWide()), {static_cast<float>(point.x), static_cast<float>(point.y)});
    if (result != 0) throw stale("Target is no longer visible at its observed position");
    // Remembers the elements already climbed, so a loop in the parent links ends the search
    // instead of running forever.
    std::unordered_set<Element, platform::desktop::ElementHash> visited;
    // Climbs from the element found at the point towards the root. For an icon inside a button,
    // the hit is the icon and its parent is the target, so the point is good. An empty hit or an
    // unreadable parent ends the climb in the failure below.
    for (auto current = hit; current && visited.insert(*current).second;) {
        if (*current == target.element) return point;
        current = axElement(attribute(guard.desktop, timed(guard, *current), "AXParent"));
    }
    throw stale("Another element now covers the target");
}

} // namespace hands
