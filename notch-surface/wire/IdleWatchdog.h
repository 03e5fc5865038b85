#pragma once

#include "platform/core/Clock.h"

#include <atomic>
#include <cstddef>

namespace notch {

// Tells when the host has gone silent: for more than `limit` seconds no line that
// parses as a JSON object has arrived and no bytes of a line still being written
// (an overlong one being dropped included). A line arrives when the reader has
// parsed it and again when the surface has handled it, and while a line is being
// parsed or one waits to be handled the host is not silent at all: a host still
// writing a long line, or ahead of a slow surface, is never cut off.
class IdleWatchdog {
public:
    static constexpr double defaultLimit = 30;

    explicit IdleWatchdog(const platform::Clock& clock, double limit = defaultLimit);

    // From any thread.
    void lineArrived();
    // The reader's thread, for a read that added bytes to an open line.
    void bytesArrived();
    // The reader's thread, around each line it parses.
    void readingBegan();
    void readingEnded();

    // `pendingLines`: the objects handed to the surface and not yet handled.
    bool silent(std::size_t pendingLines) const;

private:
    const platform::Clock& clock_;
    double limit_;
    std::atomic<double> lastArrival_;
    std::atomic<bool> reading_{false};
};

} // namespace notch
