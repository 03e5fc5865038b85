#include "tools/chat-reader/MessageDates.h"

#include <limits>

namespace tools {

double unixSeconds(std::int64_t stored) {
    if (stored == 0) return 0;
    if (stored > 100'000'000'000) return static_cast<double>(stored) / 1e9 + static_cast<double>(appleEpoch);
    return static_cast<double>(stored) + static_cast<double>(appleEpoch);
}

std::int64_t sinceAppleNs(std::int64_t sinceArg) {
    if (sinceArg < 1) return 0;
    std::int64_t bound = 0;
    if (__builtin_mul_overflow(sinceArg - appleEpoch, std::int64_t{1'000'000'000}, &bound)) {
        return sinceArg > appleEpoch ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return bound;
}

} // namespace tools
