#include "hands-executor/scripts/ScriptDates.h"

#include "hands-executor/scripts/ScriptFailure.h"

#include <cstdio>
#include <cstdlib>

namespace hands::HandsScripts {

using platform::CivilTime;
using platform::TimeZone;

namespace {

bool digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

int number(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

std::string named(std::string_view key, std::string_view rest) { return std::string(key) + std::string(rest); }

// The zone part of a time: none for no zone (the current one), "Z", or a fixed
// offset of at most 18 hours.
TimeZone zoneOf(std::string_view part, std::string_view key) {
    if (part.empty()) return TimeZone::current();
    if (part == "Z") return TimeZone::utc();
    bool signOk = part.size() == 6 && (part[0] == '+' || part[0] == '-');
    if (!signOk || !digits(part, 1, 2) || part[3] != ':' || !digits(part, 4, 2))
        throw invalid(named("Invalid ", key) + " offset");
    int hours = number(part, 1, 2);
    int minutes = number(part, 4, 2);
    if (hours > 18 || minutes > 59) throw invalid(named("Invalid ", key) + " offset");
    int offset = hours * 3600 + minutes * 60;
    return TimeZone::fixed(part[0] == '-' ? -offset : offset);
}

} // namespace

When when(const platform::Json& value, std::string_view key) {
    if (!value.is_string()) throw invalid(named("Invalid ", key));
    const std::string& text = value.get_ref<const std::string&>();

    bool dayShape =
        text.size() >= 10 && text[4] == '-' && text[7] == '-' && digits(text, 0, 4) && digits(text, 5, 2) && digits(text, 8, 2);
    CivilTime given;
    if (dayShape) given = CivilTime{number(text, 0, 4), number(text, 5, 2), number(text, 8, 2)};
    if (!dayShape || given.month < 1 || given.month > 12 || given.day < 1 || given.day > 31)
        throw invalid(named(key, " must be YYYY-MM-DD or YYYY-MM-DDTHH:MM"));

    bool allDay = text.size() == 10;
    TimeZone zone = TimeZone::current();
    if (!allDay) {
        if (text[10] != 'T' || text.size() < 16 || text[13] != ':' || !digits(text, 11, 2) || !digits(text, 14, 2) ||
            number(text, 11, 2) >= 24 || number(text, 14, 2) >= 60)
            throw invalid(named("Invalid ", key) + " time");
        given.hour = number(text, 11, 2);
        given.minute = number(text, 14, 2);
        std::size_t zoneStart = 16;
        if (text.size() > 16 && text[16] == ':') {
            if (!digits(text, 17, 2) || number(text, 17, 2) > 59) throw invalid(named("Invalid ", key) + " seconds");
            given.second = number(text, 17, 2);
            zoneStart = 19;
        }
        zone = zoneOf(std::string_view(text).substr(zoneStart), key);
    }

    auto composed = zone.compose(given);
    if (!composed) throw invalid(named("Invalid ", key));
    auto read = zone.civil(*composed);
    // The calendar has no year 0: "0000" names no day of it.
    if (!read || given.year == 0 || read->year != given.year || read->month != given.month || read->day != given.day)
        throw invalid(named(key, " is not a calendar day"));

    TimeZone current = TimeZone::current();
    When result;
    result.allDay = allDay;
    if (allDay) {
        result.start = current.startOfDay(*composed).value_or(*composed);
        // The next midnight, however long this day is.
        result.nextDay = current.compose(CivilTime{given.year, given.month, given.day + 1}).value_or(*composed);
    } else {
        result.start = *composed;
        result.nextDay = current.nextDay(*composed).value_or(*composed);
    }
    return result;
}

namespace {

// Listings write thousands of dates: each text is put together in a small buffer
// and made a string once. Every field fits its width (years are 1 to 9999).
char* putDigits(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return at + width;
}

char* putDay(char* at, const CivilTime& day) {
    at = putDigits(at, static_cast<int>(day.year), 4);
    *at++ = '-';
    at = putDigits(at, day.month, 2);
    *at++ = '-';
    return putDigits(at, day.day, 2);
}

} // namespace

std::optional<CivilTime> writable(double date, const TimeZone& zone) {
    auto day = zone.civil(date);
    if (!day || day->year < 1 || day->year > 9999) return std::nullopt;
    return day;
}

std::optional<std::string> dayText(double date) {
    auto day = writable(date, TimeZone::current());
    if (!day) return std::nullopt;
    char text[10];
    return std::string(text, putDay(text, *day));
}

std::optional<std::string> instant(double date) {
    auto offset = TimeZone::current().offsetAt(date);
    if (!offset) return std::nullopt;
    if (*offset % 60 != 0) offset = 0;
    // The offset in force at that instant, read once.
    auto time = writable(date, TimeZone::fixed(*offset));
    if (!time) return std::nullopt;
    char text[25];
    char* at = putDay(text, *time);
    *at++ = 'T';
    at = putDigits(at, time->hour, 2);
    *at++ = ':';
    at = putDigits(at, time->minute, 2);
    *at++ = ':';
    at = putDigits(at, time->second, 2);
    if (*offset == 0) {
        *at++ = 'Z';
    } else {
        int minutes = std::abs(*offset) / 60;
        *at++ = *offset < 0 ? '-' : '+';
        at = putDigits(at, minutes / 60, 2);
        *at++ = ':';
        at = putDigits(at, minutes % 60, 2);
    }
    return std::string(text, at);
}

} // namespace hands::HandsScripts
