#include "hands-executor/protocol/InternetDate.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace hands {

namespace {

// Years 0000 to 9999 in seconds since 1970.
constexpr double earliest = -62167219200.0;
constexpr double latest = 253402300800.0;

} // namespace

std::string internetDate(std::int64_t seconds, std::int64_t nanoseconds) {
    std::int64_t milliseconds = nanoseconds / 1000000;
    if (static_cast<double>(seconds) < earliest || static_cast<double>(seconds) >= latest) return "";
    std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&whole, &utc)) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(milliseconds));
    return text;
}

std::string internetDate(double secondsSince1970) {
    if (!std::isfinite(secondsSince1970) || secondsSince1970 < earliest || secondsSince1970 >= latest) return "";
    // To the nearest millisecond: a double this far from 1970 cannot hold .999 exactly.
    double whole = std::floor(secondsSince1970);
    auto milliseconds = static_cast<std::int64_t>(std::llround((secondsSince1970 - whole) * 1000.0));
    if (milliseconds == 1000) {
        whole += 1;
        milliseconds = 0;
    }
    return internetDate(static_cast<std::int64_t>(whole), milliseconds * 1000000);
}

} // namespace hands
