/*
 * Builds the two kinds of time: one sleeps the calling thread, the other steps a ManualClock that
 * must outlive the returned value.
 */
#include "platform/desktop/DesktopTime.h"

#include <chrono>
#include <thread>

namespace platform::desktop {

DesktopTime DesktopTime::real() {
    static const RealClock clock;
    return {&clock, [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }};
}

DesktopTime DesktopTime::manual(ManualClock& clock) {
    return {&clock, [&clock](double seconds) { clock.advance(seconds); }, false};
}

} // namespace platform::desktop
