#pragma once

#include <atomic>
#include <cstdint>

// The silence clock of the speech servers: when the host has sent nothing for
// more than 30 seconds and no segment is being worked on, the process ends.
namespace speech {

// Steady clock in whole milliseconds at the last sign of life.
extern std::atomic<std::int64_t> g_lastPing;
// True while a segment is being worked on; the watchdog holds off meanwhile.
extern std::atomic<bool> g_busy;

std::int64_t steadyMs();
// Stores the steady clock into g_lastPing.
void markAlive();

// Starts the detached watchdog thread; it looks every 5 seconds and ends the
// process at once with status 0 after more than 30 idle seconds.
void startSilenceWatchdog();

// Marks a segment's work for the watchdog, and clears the mark however the work ends.
class BusyScope {
public:
    BusyScope() { g_busy.store(true); }
    ~BusyScope() { g_busy.store(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

} // namespace speech
