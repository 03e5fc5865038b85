#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// A date and a wall-clock time in the proleptic Gregorian calendar, years counted
// astronomically (year 0 is 1 BC).
struct CivilTime {
    std::int64_t year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const CivilTime&) const = default;
};

// The zone in which dates are composed and read: the system's current zone (the TZ
// variable, else the machine's setting, through the C library) or a fixed offset
// from UTC. Instants are seconds since 1970 in UTC.
class TimeZone {
public:
    static TimeZone current() { return TimeZone(std::nullopt); }
    static TimeZone fixed(int secondsEastOfUtc) { return TimeZone(secondsEastOfUtc); }
    static TimeZone utc() { return fixed(0); }

    // Forgets the process's cached zone, so the next use reads TZ again.
    static void resetCurrent();

    // Seconds east of UTC at that instant; none when the system cannot say (an
    // instant beyond what the C library represents).
    std::optional<int> offsetAt(double instant) const;

    // The wall clock at an instant, to the whole second below it.
    std::optional<CivilTime> civil(double instant) const;

    // The instant of a wall-clock time. Fields out of range roll over, as a lenient
    // calendar does (30 February is 1 March). A wall time that a transition skips is
    // moved forward by the gap; one that happens twice is the earlier.
    std::optional<double> compose(const CivilTime& time) const;

    // The first instant of the calendar day that holds `instant`.
    std::optional<double> startOfDay(double instant) const;

    // The same wall-clock time one calendar day later, whatever the length of the
    // day in between; a fraction of a second is kept.
    std::optional<double> nextDay(double instant) const;

private:
    explicit TimeZone(std::optional<int> fixedOffset) : fixedOffset_(fixedOffset) {}

    std::optional<int> fixedOffset_;
};

// Days since 1970-01-01 of a date; month and day may lie outside their ranges and
// roll over.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day);

// The date of a day counted from 1970-01-01.
CivilTime civilFromDays(std::int64_t days);

} // namespace platform
