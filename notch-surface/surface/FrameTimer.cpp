/*
 * Adds one repeating timer to the loop and keeps its id, so a repeated start or stop does nothing.
 */
#include "notch-surface/surface/FrameTimer.h"

namespace notch {

void FrameTimer::start(std::function<void()> tick) {
    if (timer_) return;
    timer_ = loop_.addTimer(period_, std::move(tick), platform::RunLoop::commonModes, tolerance_);
}

void FrameTimer::stop() {
    if (!timer_) return;
    loop_.cancel(*timer_);
    timer_.reset();
}

} // namespace notch
