#pragma once

#include "platform/core/Json.h"
#include "platform/desktop/DesktopModel.h"

namespace platform::desktop {

// The model in the description's own form, so that a state file written back can be
// read by a test and loaded again. It adds "effects", the accessibility actions and
// attribute writes that programs performed, in order.
Json describeModel(const DesktopModel& model);

} // namespace platform::desktop
