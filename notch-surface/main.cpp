// notch-surface: the companion surface. Chooses its run mode; the normal run links
// the one Surface to its host over standard input and output, and each offline
// mode builds surfaces of its own.
#include "notch-surface/lab/ProbeMode.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/selfcheck/SelftestMode.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/NormalRun.h"
#include "notch-surface/wire/RunMode.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string temporaryDirectory() {
    std::error_code error;
    auto dir = std::filesystem::temp_directory_path(error);
    return error ? std::string("/tmp") : dir.string();
}

notch::HostHandler startSurface(platform::RunLoop&, const platform::Clock& clock) {
    notch::Surface::sweepPastedSpool(clock.now(), temporaryDirectory());
    auto surface = std::make_shared<notch::Surface>();
    surface->start();
    return [surface](const platform::Json& message) { surface->handle(message); };
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    switch (notch::beginRun(args)) {
    case notch::RunMode::selftest: notch::runSelftest();
    case notch::RunMode::probe: notch::runProbe();
    case notch::RunMode::snapshot: notch::runSnapshot(notch::snapshotOutDir(args));
    case notch::RunMode::normal: notch::runNormal(startSurface);
    }
    return 0;
}
