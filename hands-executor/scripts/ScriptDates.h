#pragma once

#include "platform/core/Json.h"
#include "platform/core/TimeZone.h"

#include <optional>
#include <string>
#include <string_view>

// Dates in and out of the script verbs. Instants are seconds since 1970 (UTC); the
// calendar is the Gregorian one in the current time zone unless a request names an
// offset.
namespace hands::HandsScripts {

// One parsed date field.
struct When {
    double start = 0;    // the day's first instant, or the moment given
    bool allDay = false; // the field named a day, not a time
    double nextDay = 0;  // one calendar day after start
};

// Reads a date field: "YYYY-MM-DD" (a day in the current zone) or
// "YYYY-MM-DDTHH:MM[:SS]" with no zone (the current zone), "Z" or "+HH:MM"/"-HH:MM".
// `key` names the field in the failures, all "invalid_request".
When when(const platform::Json& value, std::string_view key);

// The calendar day of an instant in `zone`; none outside the years 1 to 9999.
std::optional<platform::CivilTime> writable(double date, const platform::TimeZone& zone);

// "YYYY-MM-DD" of the instant's day in the current zone; none when not writable.
std::optional<std::string> dayText(double date);

// The instant as an internet date-time with seconds and the current zone's offset,
// "2024-05-01T09:30:00+02:00"; in UTC, with "Z", when that offset is not a whole
// number of minutes (or is zero). None when not writable.
std::optional<std::string> instant(double date);

} // namespace hands::HandsScripts
