#pragma once

#include <cstdint>

// Dates in the Messages database count from 2001-01-01 00:00:00 UTC, in
// nanoseconds, or in seconds in older rows.
namespace tools {

// Seconds from 1970-01-01 to 2001-01-01 (UTC).
inline constexpr std::int64_t appleEpoch = 978'307'200;

// A stored date as Unix seconds: 0 stays 0, values above 100,000,000,000 are nanoseconds.
double unixSeconds(std::int64_t stored);

// The lower bound, in the database's nanoseconds, for "--since" Unix seconds; 0 for
// a value below 1 (no bound). A bound beyond the 64-bit range saturates.
std::int64_t sinceAppleNs(std::int64_t sinceArg);

} // namespace tools
