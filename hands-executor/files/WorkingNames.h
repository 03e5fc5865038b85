#pragma once

#include <string>
#include <string_view>

namespace hands {

// Names of the engine's own working files beside the user's files: a prefix and
// a fresh UUID in its upper-case form.
inline constexpr std::string_view handsIntentPrefix = ".vesk-reserve-";
inline constexpr std::string_view handsStagingPrefix = ".vesk-move-";
inline constexpr std::string_view handsProbePrefix = ".vesk-probe-";
inline constexpr std::string_view handsReplacePrefix = ".vesk-replace-";

// A new working name with the prefix.
std::string handsWorkingName(std::string_view prefix);
// The name is the prefix followed by exactly the upper-case form of a UUID.
bool handsIsWorkingName(std::string_view prefix, std::string_view name);
bool handsIsIntentName(std::string_view name);
bool handsIsStagingName(std::string_view name);

} // namespace hands
