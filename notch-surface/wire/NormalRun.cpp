#include "notch-surface/wire/NormalRun.h"

#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/IdleWatchdog.h"
#include "notch-surface/wire/StdinReader.h"

#include <utility>

namespace notch {

namespace {

constexpr double idleCheckPeriod = 5;

} // namespace

void runNormal(const SurfaceStarter& startSurface) {
    // Silence is measured on the monotonic clock, so a wall-clock change cannot end
    // the surface or keep it alive.
    platform::RealClock clock;
    platform::RunLoop mainLoop(clock);

    HostHandler surface = startSurface(mainLoop, clock);

    IdleWatchdog watchdog(clock);
    StdinReader reader(
        mainLoop,
        [&](platform::Json object) {
            watchdog.lineArrived();
            surface(std::move(object));
            // A message that took long to handle is no silence of the host's.
            watchdog.lineArrived();
        },
        [] { flushAndExit(0); }, &watchdog);

    mainLoop.addTimer(idleCheckPeriod, [&] {
        if (watchdog.silent(reader.pendingLines())) flushAndExit(0);
    });

    // "ready" goes out before the reader starts, so it is written even when the
    // input is already closed.
    emit({{"t", "ready"}, {"proto", 1}});
    reader.start();
    mainLoop.run();
    flushAndExit(0);
}

} // namespace notch
