#include "platform/desktop/ScriptedDates.h"

#include "platform/core/TimeZone.h"

#include <cmath>
#include <ctime>

namespace platform::desktop {

std::string isoText(double secondsSince1970) {
    std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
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

} // namespace

std::optional<double> isoSeconds(std::string_view text) {
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !digits(text, 5, 2, month) || text[7] != '-' ||
        !digits(text, 8, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    double fraction = 0, offset = 0;
    if (text.size() > 10) {
        if (text[10] != 'T' || !digits(text, 11, 2, hour) || text.size() < 19 || text[13] != ':' ||
            !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second))
            return std::nullopt;
        std::size_t at = 19;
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
    std::int64_t seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return static_cast<double>(seconds) + fraction - offset;
}

} // namespace platform::desktop
