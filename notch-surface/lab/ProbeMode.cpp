/*
 * Shows a real window placed by the measured screen geometry, lets the loop run for a short delay,
 * then emits one line on what the window and the window server report, and ends the process.
 */
#include "notch-surface/lab/ProbeMode.h"

#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/lab/ProbeReport.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/Emit.h"
#include "platform/desktop/SystemVersion.h"

namespace notch {

namespace {

// Leaves the loop time to run between ordering the window front and asking the server about it.
constexpr double reportDelay = 0.4;

// Yields one entry or none; an unusable number and a window the server does not know both give an
// empty list, which probeLine reports as not found.
std::vector<ServerWindow> serverList(const platform::WindowServer& server, std::int64_t windowNumber) {
    auto id = probeWindowId(windowNumber);
    auto info = id ? server.window(static_cast<int>(*id)) : std::nullopt;
    if (!info) return {};
    return {ServerWindow{info->level, server.boundsOf(info->frame)}};
}

} // namespace

void runProbe() {
    platform::RealClock clock;
    LabMachine machine(clock);
    const Geometry measured = probeGeometry(machine.application.mainScreen(), platform::desktop::systemVersion(machine.desktop));
    machine.surface.applyGeometry(measured, true);
    NotchWindow& window = SurfaceLabAccess::window(machine.surface);
    window.orderFrontRegardless();

    // The references to machine and window stay valid because loop.run() below keeps this frame
    // alive while the task runs.
    machine.loop.postAfter(reportDelay, [&machine, &window, measured] {
        ProbeFacts facts{window.windowNumber(), window.level(), window.frame(), measured,
                         serverList(machine.server, window.windowNumber())};
        emit(probeLine(facts));
        flushAndExit(0);
    });
    machine.loop.run();
    // Reached only if the loop returns by itself; the function is declared noreturn, so it must
    // still end the process here.
    flushAndExit(0);
}

} // namespace notch
