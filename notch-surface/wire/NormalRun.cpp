#include "notch-surface/wire/NormalRun.h"

#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/StdinReader.h"

#include <utility>

namespace notch {

namespace {

// Silence is measured on the monotonic clock, so a wall-clock change cannot end
// the surface or keep it alive.
constexpr double idleLimit = 30;
constexpr double idleCheckPeriod = 5;

} // namespace

void runNormal(const SurfaceStarter& startSurface) {
    platform::RealClock clock;
    platform::RunLoop mainLoop(clock);

    HostHandler surface = startSurface(mainLoop, clock);

    double lastInput = clock.uptime();
    StdinReader reader(
        mainLoop,
        [&](platform::Json object) {
            lastInput = clock.uptime();
            surface(std::move(object));
        },
        [] { flushAndExit(0); });

    mainLoop.addTimer(idleCheckPeriod, [&] {
        if (clock.uptime() - lastInput > idleLimit) flushAndExit(0);
    });

    // "ready" goes out before the reader starts, so it is written even when the
    // input is already closed.
    emit({{"t", "ready"}, {"proto", 1}});
    reader.start();
    mainLoop.run();
    flushAndExit(0);
}

} // namespace notch
