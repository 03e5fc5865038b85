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
#include "platform/ui/Application.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string temporaryDirectory() {
    std::error_code error;
    auto dir = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : dir.string();
}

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
    notch::Surface::sweepPastedSpool(clock.now(), temporaryDirectory());
    host->surface = std::make_unique<notch::Surface>(loop, host->application, host->menuBar);
    host->surface->start();
    return [host](const platform::Json& message) { host->surface->handle(message); };
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    switch (notch::beginRun(args)) {
    case notch::RunMode::selftest: notch::runSelftest();
    case notch::RunMode::probe: notch::runProbe();
    case notch::RunMode::snapshot: notch::runSnapshot(notch::snapshotOutDir(args), args);
    case notch::RunMode::normal: notch::runNormal(startSurface);
    }
    return 0;
}
