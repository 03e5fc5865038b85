#include "platform/desktop/ScriptedDates.h"

#include "platform/core/TimeZone.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace platform::desktop {

std::string isoText(double secondsSince1970) {
    // Far beyond any calendar a script can name: kept as no date.
    if (!(std::fabs(secondsSince1970) < 1e15)) return "";
    auto whole = static_cast<std::int64_t>(std::floor(secondsSince1970));
    std::int64_t days = whole / 86400 - (whole % 86400 < 0 ? 1 : 0);
    std::int64_t second = whole - days * 86400;
    CivilTime date = civilFromDays(days);
    // Four digits for the years 0 to 9999; a sign and more digits beyond them, as
    // the expanded form writes them, so every date reads back as it was kept.
    char year[24];
    if (date.year >= 0 && date.year <= 9999)
        std::snprintf(year, sizeof year, "%04lld", static_cast<long long>(date.year));
    else
        std::snprintf(year, sizeof year, "%c%04lld", date.year < 0 ? '-' : '+',
                      static_cast<long long>(date.year < 0 ? -date.year : date.year));
    char text[64];
    std::snprintf(text, sizeof text, "%s-%02d-%02dT%02d:%02d:%02dZ", year, date.month, date.day, static_cast<int>(second / 3600),
                  static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
    return text;
}

namespace {

bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The year at the start of `text`: four digits, or a sign and four to nine digits;
// the text is left at what follows.
std::optional<std::int64_t> leadingYear(std::string_view& text) {
    int year = 0;
    if (text.empty() || (text[0] != '+' && text[0] != '-')) {
        if (!digits(text, 0, 4, year)) return std::nullopt;
        text.remove_prefix(4);
        return year;
    }
    std::size_t count = 1;
    while (count < text.size() && count <= 9 && text[count] >= '0' && text[count] <= '9') ++count;
    if (count < 5 || !digits(text, 1, count - 1, year)) return std::nullopt;
    std::int64_t signedYear = text[0] == '-' ? -std::int64_t(year) : year;
    text.remove_prefix(count);
    return signedYear;
}

} // namespace

std::optional<double> isoSeconds(std::string_view text) {
    auto year = leadingYear(text);
    int month, day, hour = 0, minute = 0, second = 0;
    // Past the year, positions count from the "-" before the month.
    if (!year || text.size() < 6 || text[0] != '-' || !digits(text, 1, 2, month) || text[3] != '-' || !digits(text, 4, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    double fraction = 0, offset = 0;
    if (text.size() > 6) {
        if (text[6] != 'T' || !digits(text, 7, 2, hour) || text.size() < 15 || text[9] != ':' || !digits(text, 10, 2, minute) ||
            text[12] != ':' || !digits(text, 13, 2, second))
            return std::nullopt;
        std::size_t at = 15;
        if (at < text.size() && text[at] == '.') {
            double scale = 0.1;
            for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10)
                fraction += (text[at] - '0') * scale;
        }
        if (at < text.size() && text[at] == 'Z') {
            ++at;
        } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            int oh, om;
            if (!digits(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':' || !digits(text, at + 4, 2, om))
                return std::nullopt;
            offset = (text[at] == '+' ? 1 : -1) * (oh * 3600.0 + om * 60.0);
            at += 6;
        } else {
            return std::nullopt;
        }
        if (at != text.size() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    }
    // Counted rather than asked of the C library: listings read thousands of dates.
    // A day past its month's end rolls over, as it would there.
    std::int64_t seconds = daysFromCivil(*year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return static_cast<double>(seconds) + fraction - offset;
}

} // namespace platform::desktop
