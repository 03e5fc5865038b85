#pragma once

#include "platform/core/Json.h"

#include <string>
#include <vector>

namespace notch {

// The message ids one on-screen user row stands for, and the mark objects found on it.
struct AssistantReactionRow {
    std::vector<std::string> ids;
    platform::Json marks = platform::Json::array();

    bool operator==(const AssistantReactionRow&) const = default;
};

} // namespace notch
