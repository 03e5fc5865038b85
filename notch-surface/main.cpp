// notch-surface: the companion surface. Chooses its run mode; the normal run links
// the one Surface to its host over standard input and output, and each offline
// mode builds surfaces of its own.
#include "notch-surface/lab/ProbeMode.h"
#include "notch-surface/layout/DesktopMenuBarAccess.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/selfcheck/SelftestMode.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/NormalRun.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/desktop/SystemDesktop.h"
#include "platform/gfx/SvgDrawingChild.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// The normal run's machine: the desktop's window server and settings, an
// accessory application on them, and the one surface, which goes first.
struct NormalHost {
    explicit NormalHost(const platform::Clock& clock) : application(server, workspace, clock, static_cast<int>(::getpid())) {}

    platform::desktop::Desktop& desktop = platform::desktop::systemDesktop();
    platform::WindowServer server{desktop};
    platform::Workspace workspace{desktop};
    notch::DesktopMenuBarAccess menuBar{desktop};
    platform::Application application;
    std::unique_ptr<notch::Surface> surface;
};

notch::HostHandler startSurface(platform::RunLoop& loop, const platform::Clock& clock) {
    auto host = std::make_shared<NormalHost>(clock);
    host->application.setActivationPolicy(platform::ActivationPolicy::accessory);
    // Swept on the first turn of the loop, so anything it logs follows "ready".
    loop.post([&clock] { notch::Surface::sweepPastedSpool(clock.now(), notch::Surface::temporaryFolder()); });
    host->surface = std::make_unique<notch::Surface>(loop, host->application, host->menuBar);
    host->surface->start();
    return [host](platform::Json message) { host->surface->handle(std::move(message)); };
}

} // namespace

int main(int argc, char** argv) {
    // A copy of this program started to draw a brand picture draws it and ends here.
    platform::drawSvgIfStartedToDraw(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    switch (notch::beginRun(args)) {
    case notch::RunMode::selftest: notch::runSelftest();
    case notch::RunMode::probe: notch::runProbe();
    case notch::RunMode::snapshot: notch::runSnapshot(notch::snapshotOutDir(args), args);
    case notch::RunMode::normal: notch::runNormal(startSurface);
    }
    return 0;
}
