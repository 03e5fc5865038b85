#pragma once

#include "hands-executor/ax/HandsActing.h"
#include "platform/core/Json.h"

#include <cstdint>

// Keyboard input sent straight to another application's process, so it lands in
// whatever holds that app's focus without bringing the app to the front.
namespace hands {

// "type": one Unicode key pair per scalar, a short gap after each.
platform::Json handsType(HandsActing& acting, const platform::Json& params, std::int64_t generation);
// "key": one key with modifiers; option+command+Escape is refused before anything else.
platform::Json handsKey(HandsActing& acting, const platform::Json& params, std::int64_t generation);

} // namespace hands
