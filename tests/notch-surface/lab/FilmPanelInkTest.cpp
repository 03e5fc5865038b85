// Every film of "--film all", in every design, as its pictured frames show it:
// once the shape has come to rest, no frame has ink past the panel.
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SceneCanvas.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/notch-surface/lab/StrayInk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notch {
namespace {

TEST(FilmPanelInk, NoSettledFilmFrameDrawsOutsideThePanel) {
    runMode = RunMode::snapshot;
    labEnabled = true;
    emitTap = [](const platform::Json&) {};
    vesk::test::TempDir dir;
    platform::ManualClock clock;
    LabMachine machine{clock};
    SnapshotRun run{machine.surface, dir.path()};
    run.send(snapshotGeometry());
    run.send(snapshotConfig());
    int settled = 0;
    std::vector<std::string> strays;
    // The lab calls this for its pictures, and each path returns the pixels, so the check never
    // withholds a frame from the film. Frames without pixels, or taken while the spring is live,
    // are neither counted nor checked.
    auto picture = [&](double canvasH, const std::string& label) {
        auto pixels = run.composite(canvasH, label);
        Surface& surface = machine.surface;
        if (!pixels || surface.springLive()) return pixels;
        ++settled;
        // The bar is read right after the frame is composited, so the ink is compared with the
        // panel as it stands for that picture.
        const platform::Rect bar = SurfaceLabAccess::view(surface).currentBar;
        if (auto stray = vesk::test::strayInk(*pixels, bar, surface.snapshot().layout.notch, SceneCanvas::scale))
            strays.push_back(label + ": " + stray->where());
        return pixels;
    };
    FilmLab lab{machine.surface, dir.path(), "ink", [&run] { return run.nextSeq(); }, picture};
    auto request = FilmLab::request({"--film", "all"});
    ASSERT_TRUE(request);
    lab.run(*request);
    // The mode, flag and tap are globals, so they are put back before the results are checked and
    // later tests in this process start from normal mode.
    emitTap = nullptr;
    labEnabled = false;
    runMode = RunMode::normal;
    // An empty stray list proves nothing if no frame came to rest, so at least 101 frames must
    // have been checked.
    EXPECT_GT(settled, 100);
    // Strays are gathered during the run and reported here, so one run names every offending
    // frame.
    for (const auto& stray : strays) ADD_FAILURE() << stray;
}

} // namespace
} // namespace notch
