#pragma once

#include "platform/core/RunLoop.h"

#include <functional>
#include <optional>

namespace notch {

// The frame driver of the surface's animations: a repeating timer on the main
// loop in the common modes (1/60 s unless told otherwise), so motion goes on
// during menu tracking and scrolling. The owner's tick must hold the owner
// weakly; stopping or destroying the driver cancels the timer.
class FrameTimer {
public:
    static constexpr double interval = 1.0 / 60.0;

    // `tolerance` is the slack the owner allows the loop to coalesce wake-ups in:
    // each tick may come up to that much after it is due.
    explicit FrameTimer(platform::RunLoop& loop, double period = interval, double tolerance = 0)
        : loop_(loop), period_(period), tolerance_(tolerance) {}
    ~FrameTimer() { stop(); }
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    bool running() const { return timer_.has_value(); }
    double period() const { return period_; }
    double tolerance() const { return tolerance_; }
    // Starts ticking; a running driver keeps its tick and goes on.
    void start(std::function<void()> tick);
    void stop();

private:
    platform::RunLoop& loop_;
    double period_;
    double tolerance_;
    std::optional<platform::RunLoop::TimerId> timer_;
};

} // namespace notch
