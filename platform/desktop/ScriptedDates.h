#pragma once

#include <optional>
#include <string>
#include <string_view>

// The scriptable applications keep their dates as ISO 8601 text in UTC and hand them
// to scripts as instants.
namespace platform::desktop {

// "2024-05-01T09:30:00Z"; whole seconds, rounded down. Years 0 to 9999 have four
// digits ("0999-05-01T00:00:00Z"); others a sign and at least four ("+10000-01-01…",
// "-0001-12-31…"). An instant more than 1e15 s from 1970 gives the empty text.
std::string isoText(double secondsSince1970);
// Reads "YYYY-MM-DDTHH:MM:SS" with optional fraction, then "Z" or "±HH:MM", or a bare
// day "YYYY-MM-DD" (its midnight in UTC); the year may also be a sign and four to
// nine digits. None for anything else.
std::optional<double> isoSeconds(std::string_view text);

} // namespace platform::desktop
