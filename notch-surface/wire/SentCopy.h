#pragma once

namespace notch::SentCopy {

inline constexpr const char* chip = "Sent \u2713";
// The sample sending time the fixtures show.
inline constexpr const char* at = "2:47pm";

} // namespace notch::SentCopy
