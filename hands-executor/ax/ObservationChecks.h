#pragma once

#include "hands-executor/ax/KeptObservation.h"
#include "hands-executor/ax/OwnWindowGuard.h"

#include "hands-executor/ax/Target.h"
#include "hands-executor/protocol/Geometry.h"
#include "platform/core/Json.h"

#include <string>

// The checks that the screen still matches the kept observation before "act" posts.
namespace hands {

// Fails "stale_target" unless the id is the kept one, the same application is in
// front and its focused window is the observed one with the same frame.
void validateObservation(OwnWindowGuard& guard, const KeptObservation& kept, const std::string& id);
// Fails "stale_target" unless the observed application's keyboard focus is the observed element.
void validateFocusedElement(OwnWindowGuard& guard, const KeptObservation& kept);

// The target that the action's "observationId" and "targetId" name, when it is still
// the element that was observed, unchanged and enabled.
Target validatedTarget(OwnWindowGuard& guard, const KeptObservation& kept, const platform::Json& action);
// Where to press the validated target: its activation point or the centre of its
// frame, when the element found there is the target or lies inside it.
Point targetPoint(OwnWindowGuard& guard, const KeptObservation& kept, const platform::Json& action);

} // namespace hands
