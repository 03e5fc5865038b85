#pragma once

#include "hands-executor/scripts/ScriptRequest.h"
#include "platform/core/Json.h"
#include "platform/desktop/Descriptor.h"

#include <array>

// A handler's reply turned into the verb's result. Moments are written as internet
// date-times and all-day dates as days; a date that cannot be written that way is
// left out and its key named in the object's "unreadableDates".
namespace hands::HandsScripts {

// The result object of a verb's reply, or throws shape() for any reply the verb does
// not give; nothing partial is returned.
platform::Json decode(const Request& request, const platform::desktop::Descriptor& reply);

// A reminder's due dates: at most "dueDate" (a moment), "allDayDueDate" (a day) and
// "unreadableDates".
platform::Json due(const platform::desktop::Descriptor& timed, const platform::desktop::Descriptor& allDay);

// An event from its seven items: id, title, calendar name, start, end, all-day flag,
// location.
platform::Json event(const std::array<const platform::desktop::Descriptor*, 7>& items);

// A length in seconds as whole milliseconds: clamped at 0, rounded half away from zero.
double milliseconds(double seconds);

} // namespace hands::HandsScripts
