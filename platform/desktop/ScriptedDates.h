#pragma once

#include <optional>
#include <string>
#include <string_view>

// The scriptable applications keep their dates as ISO 8601 text in UTC and hand them
// to scripts as instants.
namespace platform::desktop {

// "2024-05-01T09:30:00Z"; whole seconds, rounded down.
std::string isoText(double secondsSince1970);
// Reads "YYYY-MM-DDTHH:MM:SS" with optional fraction, then "Z" or "±HH:MM", or a bare
// day "YYYY-MM-DD" (its midnight in UTC); none for anything else.
std::optional<double> isoSeconds(std::string_view text);

} // namespace platform::desktop
