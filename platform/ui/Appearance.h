#pragma once

namespace platform {

// The named appearances a window or view can be given.
enum class Appearance { aqua, darkAqua };

} // namespace platform
