#include "hands-executor/ax/HandsEffect.h"

#include "hands-executor/ax/HandsConstants.h"
#include "platform/desktop/AXError.h"

namespace hands {

Failure handsEffectFailure(const std::string& phrase, std::int32_t error) {
    if (error == platform::desktop::AXError::cannotComplete)
        return Failure("action_failed", "The app did not answer in time, so " + phrase +
                                            " may or may not have happened; look before trying it again");
    return Failure("action_failed", phrase + " failed (AXError " + std::to_string(error) + ")");
}

std::int32_t handsPerform(platform::desktop::Desktop& desktop, platform::desktop::Element element, const std::string& action) {
    auto accessibility = desktop.accessibility();
    accessibility.setMessagingTimeout(element, handsActionTimeout);
    return accessibility.performAction(element, action);
}

std::int32_t handsSetAttribute(platform::desktop::Desktop& desktop, platform::desktop::Element element,
                               const std::string& attribute, const platform::desktop::AXValue& value) {
    auto accessibility = desktop.accessibility();
    accessibility.setMessagingTimeout(element, handsActionTimeout);
    return accessibility.setAttribute(element, attribute, value);
}

} // namespace hands
