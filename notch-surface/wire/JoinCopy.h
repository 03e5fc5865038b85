/*
 * Holds the wording of the controls for joining a meeting.
 */
#pragma once

namespace notch::JoinCopy {

inline constexpr const char* button = "Join";
inline constexpr const char* textLink = "Join meeting";
inline constexpr const char* bar = "Join meeting";

} // namespace notch::JoinCopy
