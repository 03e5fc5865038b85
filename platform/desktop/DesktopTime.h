#pragma once

#include "platform/core/Clock.h"

#include <functional>

namespace platform::desktop {

// The time the simulated desktop lives on. Messages that an application answers late
// take their latency on this clock: on a real clock the caller sleeps, on a manual
// clock the clock is stepped, so tests see time-outs in virtual time.
struct DesktopTime {
    const Clock* clock = nullptr;
    std::function<void(double seconds)> pass;
    bool realTime = true; // false: waits step the clock instead of sleeping

    double uptime() const { return clock->uptime(); }
    double now() const { return clock->now(); }
    void wait(double seconds) const {
        if (seconds > 0) pass(seconds);
    }

    static DesktopTime real();                     // the process's RealClock; waits sleep
    static DesktopTime manual(ManualClock& clock); // waits advance the clock
};

} // namespace platform::desktop
