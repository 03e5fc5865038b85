#pragma once

#include "hands-executor/ax/KeptObservation.h"
#include "hands-executor/ax/OwnWindowGuard.h"

#include <string>

// The checks that the screen still matches the kept observation before "act" posts.
namespace hands {

// Fails "stale_target" unless the id is the kept one, the same application is in
// front and its focused window is the observed one with the same frame.
void validateObservation(OwnWindowGuard& guard, const KeptObservation& kept, const std::string& id);
// Fails "stale_target" unless the observed application's keyboard focus is the observed element.
void validateFocusedElement(OwnWindowGuard& guard, const KeptObservation& kept);

} // namespace hands
