#pragma once

#include "platform/core/RunLoop.h"

#include <functional>
#include <optional>

namespace notch {

// The frame driver of the surface's animations: a repeating 1/60 s timer on the
// main loop in the common modes, so motion goes on during menu tracking and
// scrolling. The owner's tick must hold the owner weakly; stopping or destroying
// the driver cancels the timer.
class FrameTimer {
public:
    static constexpr double interval = 1.0 / 60.0;

    explicit FrameTimer(platform::RunLoop& loop) : loop_(loop) {}
    ~FrameTimer() { stop(); }
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    bool running() const { return timer_.has_value(); }
    // Starts ticking; a running driver keeps its tick and goes on.
    void start(std::function<void()> tick);
    void stop();

private:
    platform::RunLoop& loop_;
    std::optional<platform::RunLoop::TimerId> timer_;
};

} // namespace notch
