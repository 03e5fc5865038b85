/*
 * Reads the POSIX clocks for RealClock, joining whole seconds and nanoseconds into one double.
 */
#include "platform/core/Clock.h"

#include <time.h>

namespace platform {

namespace {
double read(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
} // namespace

double RealClock::now() const { return read(CLOCK_REALTIME); }
double RealClock::uptime() const { return read(CLOCK_MONOTONIC); }

} // namespace platform
