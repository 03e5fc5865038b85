#pragma once

#include <cstdint>
#include <string>

namespace hands {

// The one date writer of listings: internet date-time in UTC with milliseconds,
// "2025-01-31T09:15:02.345Z". Gives an empty text for a date it cannot write
// (outside the years 0000 to 9999, or not finite).
std::string internetDate(double secondsSince1970);
std::string internetDate(std::int64_t seconds, std::int64_t nanoseconds);

} // namespace hands
