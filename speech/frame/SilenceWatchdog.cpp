#include "speech/frame/SilenceWatchdog.h"

#include "platform/core/LeakCheck.h"

#include <chrono>
#include <thread>
#include <unistd.h>

namespace speech {

std::atomic<std::int64_t> g_lastPing{0};
std::atomic<bool> g_busy{false};

namespace {
constexpr auto lookEvery = std::chrono::seconds(5);
constexpr std::int64_t idleLimitMs = 30'000;
} // namespace

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void markAlive() { g_lastPing.store(steadyMs()); }

void startSilenceWatchdog() {
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(lookEvery);
            if (g_busy.load()) continue;
            // The host has gone away: nothing is owed to anyone, so no unwinding
            // (and no leak check at exit: a sanitizer build runs it first).
            if (steadyMs() - g_lastPing.load() > idleLimitMs) {
                platform::checkLeaksNow();
                _exit(0);
            }
        }
    }).detach();
}

} // namespace speech
