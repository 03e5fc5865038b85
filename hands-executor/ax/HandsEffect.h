#pragma once

#include "hands-executor/protocol/Failure.h"
#include "platform/desktop/Desktop.h"

#include <cstdint>
#include <string>

namespace hands {

// "action_failed" for an effect the app refused or did not confirm; a time-out says
// the effect may have happened, since a slow app still carries it out.
Failure handsEffectFailure(const std::string& phrase, std::int32_t error);

// Performs an action with the effect time-out set first; gives the error code (0 on success).
std::int32_t handsPerform(platform::desktop::Desktop& desktop, platform::desktop::Element element, const std::string& action);

// Writes an attribute with the effect time-out set first; gives the error code.
std::int32_t handsSetAttribute(platform::desktop::Desktop& desktop, platform::desktop::Element element,
                               const std::string& attribute, const platform::desktop::AXValue& value);

} // namespace hands
