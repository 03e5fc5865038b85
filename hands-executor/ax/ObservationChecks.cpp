#include "hands-executor/ax/ObservationChecks.h"

#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/VeskIdentity.h"
#include "hands-executor/protocol/Failure.h"

#include <optional>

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

} // namespace

void validateObservation(OwnWindowGuard& guard, const KeptObservation& kept, const std::string& id) {
    const char* foreground = "Observe again; the foreground application changed";
    if (!kept.observationId || *kept.observationId != id || !kept.observedPid) throw stale(foreground);
    auto front = frontmostApplication(guard);
    if (!front || front->pid != *kept.observedPid) throw stale(foreground);

    const char* window = "Observe again; the focused window changed";
    auto current = applicationElement(guard, *kept.observedPid, "AXFocusedWindow");
    if (!current && !kept.observedWindow) return;
    if (!current || !kept.observedWindow || !(*current == *kept.observedWindow)) throw stale(window);
    auto bounds = axBounds(guard.desktop, *current);
    if (bounds.has_value() != kept.observedWindowBounds.has_value()) throw stale(window);
    if (bounds && !(*bounds == *kept.observedWindowBounds)) throw stale(window);
}

void validateFocusedElement(OwnWindowGuard& guard, const KeptObservation& kept) {
    if (!kept.observedPid) throw stale("Observe again; the input target changed");
    auto current = applicationElement(guard, *kept.observedPid, "AXFocusedUIElement");
    if (!current && !kept.observedFocusedElement) return;
    if (!current || !kept.observedFocusedElement || !(*current == *kept.observedFocusedElement))
        throw stale("Observe again; keyboard focus changed");
}

} // namespace hands
