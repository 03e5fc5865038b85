#pragma once

namespace platform {

// The pointer shapes the system shows.
enum class Cursor { arrow, iBeam, pointingHand };

} // namespace platform
