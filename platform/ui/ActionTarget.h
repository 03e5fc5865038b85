#pragma once

#include <string_view>

namespace platform {

class View;

// An object that controls send their actions to, named by selector text
// ("cancelTapped", "notifItemTapped:").
class ActionTarget {
public:
    virtual ~ActionTarget() = default;
    // Performs the named action; false when the target has no such action.
    virtual bool performAction(std::string_view selector, View& sender) = 0;
};

} // namespace platform
