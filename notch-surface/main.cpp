// notch-surface: the companion surface. Chooses its run mode, then in the normal
// run links the one Surface to its host over standard input and output.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/OfflineModes.h"
#include "notch-surface/wire/RunMode.h"
#include "notch-surface/wire/StdinReader.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Silence is measured on the monotonic clock, so a wall-clock change cannot end
// the surface or keep it alive.
constexpr double idleLimit = 30;
constexpr double idleCheckPeriod = 5;

std::string temporaryDirectory() {
    std::error_code error;
    auto dir = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : dir.string();
}

[[noreturn]] void runNormal() {
    platform::RealClock clock;
    platform::RunLoop mainLoop(clock);

    notch::Surface::sweepPastedSpool(clock.now(), temporaryDirectory());
    notch::Surface surface;
    surface.start();

    double lastInput = clock.uptime();
    notch::StdinReader reader(
        mainLoop,
        [&](platform::Json object) {
            lastInput = clock.uptime();
            surface.handle(object);
        },
        [] { notch::flushAndExit(0); });

    mainLoop.addTimer(idleCheckPeriod, [&] {
        if (clock.uptime() - lastInput > idleLimit) notch::flushAndExit(0);
    });

    // "ready" goes out before the reader starts, so it is written even when the
    // input is already closed.
    notch::emit({{"t", "ready"}, {"proto", 1}});
    reader.start();
    mainLoop.run();
    notch::flushAndExit(0);
}

} // namespace

int main(int argc, char** argv) {
    // A closed output ends the program through the writer, not through a signal.
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<std::string> args(argv + 1, argv + argc);
    notch::runMode = notch::chooseRunMode(args);
    notch::labEnabled = notch::runMode == notch::RunMode::selftest || notch::runMode == notch::RunMode::snapshot;
    notch::emitTap = nullptr;

    switch (notch::runMode) {
    case notch::RunMode::selftest: notch::runSelftest();
    case notch::RunMode::probe: notch::runProbe();
    case notch::RunMode::snapshot: notch::runSnapshot(notch::snapshotOutDir(args));
    case notch::RunMode::normal: runNormal();
    }
    return 0;
}
