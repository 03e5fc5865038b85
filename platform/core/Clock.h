#pragma once

#include <atomic>

namespace platform {

// All time in the programs goes through a Clock, so that offline modes and tests
// can run on virtual time. Every value is in seconds.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall time since 1970-01-01 UTC.
    virtual double now() const = 0;
    // Monotonic time since an arbitrary origin; budgets and watchdogs use this.
    virtual double uptime() const = 0;
    // The time animations are stamped with; follows uptime.
    double mediaTime() const { return uptime(); }
};

// The machine's clocks: CLOCK_REALTIME and CLOCK_MONOTONIC.
class RealClock final : public Clock {
public:
    double now() const override;
    double uptime() const override;
};

// Virtual time that moves only when stepped. Wall time and uptime move together.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double wallStart = 1.7e9, double uptimeStart = 0)
        : wallStart_(wallStart), uptime_(uptimeStart), start_(uptimeStart) {}

    double now() const override { return wallStart_ + (uptime_.load() - start_); }
    double uptime() const override { return uptime_.load(); }

    void advance(double seconds) { uptime_.store(uptime_.load() + seconds); }
    void setUptime(double uptime) { uptime_.store(uptime); }

private:
    double wallStart_;
    std::atomic<double> uptime_;
    double start_;
};

} // namespace platform
