/*
 * Times the host's silence from its last arrival, held in an atomic because several threads may
 * touch it.
 */
#include "notch-surface/wire/IdleWatchdog.h"

namespace notch {

// Starting counts as an arrival, so the host has the full limit to send its first line.
IdleWatchdog::IdleWatchdog(const platform::Clock& clock, double limit)
    : clock_(clock), limit_(limit), lastArrival_(clock.uptime()) {}

void IdleWatchdog::lineArrived() { lastArrival_.store(clock_.uptime()); }

void IdleWatchdog::bytesArrived() { lastArrival_.store(clock_.uptime()); }

void IdleWatchdog::readingBegan() { reading_.store(true); }

void IdleWatchdog::readingEnded() { reading_.store(false); }

bool IdleWatchdog::silent(std::size_t pendingLines) const {
    if (reading_.load() || pendingLines > 0) return false;
    return clock_.uptime() - lastArrival_.load() > limit_;
}

} // namespace notch
