/*
 * Turns instants into wall-clock fields and back by way of a count of local seconds since 1970.
 * Reading an instant adds the zone's offset and splits the sum into days and time of day;
 * composing builds the sum from the fields, then looks for the offset in force at the result. The
 * day functions go through both. The current zone's offset is asked of the C library for each
 * instant, while a fixed one is simply added or taken away.
 */
#include "platform/core/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

namespace platform {

namespace {

constexpr std::int64_t secondsPerDay = 86400;
// About thirty million years either side of 1970: far beyond any calendar a person
// writes, and far inside what 64-bit arithmetic on these seconds can hold.
constexpr double farthest = 1e15;
// Checked before the date arithmetic, so that no year can overflow it; `farthest` is the tighter
// limit on the result.
constexpr std::int64_t farthestYear = 40000000;

// Rounds down, where `/` rounds toward zero: second -1 belongs to day -1, not to day 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::optional<std::int64_t> wholeSeconds(double instant) {
    if (!std::isfinite(instant) || std::fabs(instant) > farthest) return std::nullopt;
    return static_cast<std::int64_t>(std::floor(instant));
}

std::optional<int> currentOffsetAt(std::int64_t seconds) {
    auto whole = static_cast<std::time_t>(seconds);
    if (static_cast<std::int64_t>(whole) != seconds) return std::nullopt;
    std::tm local{};
    if (!localtime_r(&whole, &local)) return std::nullopt;
    return static_cast<int>(local.tm_gmtoff);
}

} // namespace

std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    year += floorDiv(month - 1, 12);
    // Month 14 of 2023 becomes month 2 of 2024, and month 0 becomes month 12 of the year before.
    month = month - 1 - floorDiv(month - 1, 12) * 12 + 1;
    // Years counted from March, so the leap day ends a year.
    std::int64_t y = month <= 2 ? year - 1 : year;
    std::int64_t era = floorDiv(y, 400);
    std::int64_t yearOfEra = y - era * 400;
    std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, era is 4, yearOfEra 369 and dayOfYear 306: 584388 + 135080 - 719468 is 0.
    // The day is added last, so it may lie outside its month.
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

CivilTime civilFromDays(std::int64_t days) {
    days += 719468;
    std::int64_t era = floorDiv(days, 146097);
    std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. Day 1460 is the 29 February that ends year
    // 3: 1459 / 365 gives 3, where 1460 / 365 would give 4.
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    CivilTime civil;
    civil.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    civil.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    civil.year = yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0);
    return civil;
}

void TimeZone::resetCurrent() { tzset(); }

std::optional<int> TimeZone::offsetAt(double instant) const {
    auto seconds = wholeSeconds(instant);
    if (!seconds) return std::nullopt;
    // Comes after the range check, so a fixed zone refuses the same far instants.
    if (fixedOffset_) return *fixedOffset_;
    return currentOffsetAt(*seconds);
}

std::optional<CivilTime> TimeZone::civil(double instant) const {
    auto seconds = wholeSeconds(instant);
    auto offset = offsetAt(instant);
    if (!seconds || !offset) return std::nullopt;
    std::int64_t local = *seconds + *offset;
    std::int64_t days = floorDiv(local, secondsPerDay);
    std::int64_t ofDay = local - days * secondsPerDay;
    CivilTime time = civilFromDays(days);
    time.hour = static_cast<int>(ofDay / 3600);
    time.minute = static_cast<int>(ofDay / 60 % 60);
    time.second = static_cast<int>(ofDay % 60);
    return time;
}

std::optional<double> TimeZone::compose(const CivilTime& time) const {
    if (time.year < -farthestYear || time.year > farthestYear) return std::nullopt;
    std::int64_t local = daysFromCivil(time.year, time.month, time.day) * secondsPerDay + std::int64_t{time.hour} * 3600 +
                         std::int64_t{time.minute} * 60 + time.second;
    if (std::fabs(static_cast<double>(local)) > farthest) return std::nullopt;
    if (fixedOffset_) return static_cast<double>(local - *fixedOffset_);

    // The offsets in force around that wall time; transitions are far enough apart
    // that two days either side meet every offset a wall time can have.
    std::vector<int> offsets;
    for (std::int64_t probe : {local - 2 * secondsPerDay, local, local + 2 * secondsPerDay}) {
        auto offset = currentOffsetAt(probe);
        if (!offset) return std::nullopt;
        offsets.push_back(*offset);
    }
    std::optional<std::int64_t> earliest;
    for (int offset : offsets) {
        std::int64_t candidate = local - offset;
        // An offset counts only if it is in force at the instant it leads to. When clocks go back
        // from +7200 to +3600, a repeated wall time passes with both, and +7200 gives the earlier
        // instant.
        if (currentOffsetAt(candidate) == offset && (!earliest || candidate < *earliest)) earliest = candidate;
    }
    if (earliest) return static_cast<double>(*earliest);
    // Skipped by a transition: read with the offset before it, which lands past it.
    int before = *std::min_element(offsets.begin(), offsets.end());
    // With a jump from +3600 to +7200 at 02:00, 02:30 becomes 01:30 UTC, which reads as 03:30.
    return static_cast<double>(local - before);
}

std::optional<double> TimeZone::startOfDay(double instant) const {
    auto time = civil(instant);
    if (!time) return std::nullopt;
    return compose(CivilTime{time->year, time->month, time->day});
}

std::optional<double> TimeZone::nextDay(double instant) const {
    auto time = civil(instant);
    if (!time) return std::nullopt;
    // Day 32 is fine here: compose rolls it into the next month.
    time->day += 1;
    auto next = compose(*time);
    if (!next) return std::nullopt;
    return *next + (instant - std::floor(instant));
}

} // namespace platform
