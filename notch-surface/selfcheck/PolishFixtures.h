#pragma once

#include "platform/core/Json.h"

#include <string>
#include <vector>

// What both halves of the polish checks hand their surfaces.
namespace notch::selfcheck {

// The reader's question answered with two free slots, under the compose row.
platform::Json polishReply();
// The "text" of each of the payload's "history" rows, in order.
std::vector<std::string> historyTexts(const platform::Json& payload);

} // namespace notch::selfcheck
