// A snapshot scene from its view message to the PNG in the folder, the picture
// drawing alone and the PNG encoding alone. Goals: a hint scene under 8 ms, a
// reply with the default digest and history under 25 ms, the hint's composite
// under 3 ms; a full-screen picture of the material studies' reply: cropped and
// solid under 80 ms, the whole screen under 150 ms, cropped on dark glass (its
// blur included) under 200 ms. The face run under 4 s, the logo run with the
// project's asset under 6 s and its parity file alone under 50 ms. The runs
// keep picture memory as the snapshot mode does.
#include "notch-surface/lab/FullScreenFrame.h"
#include "notch-surface/lab/LabFixtures.h"
#include "notch-surface/lab/MaterialFixtures.h"
#include "notch-surface/lab/MotionParity.h"
#include "notch-surface/lab/MotionRuns.h"
#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/lab/SceneCanvas.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using platform::Json;

// A run on its own surface, set up as the snapshot mode sets up. Its picture
// lines go to standard output beside the report.
struct BenchRun {
    BenchRun() {
        notch::labEnabled = true;
        notch::keepPictureMemory();
        run.send(notch::snapshotGeometry());
        run.send(notch::snapshotConfig());
    }
    vesk::test::TempDir dir;
    platform::ManualClock clock;
    notch::LabMachine machine{clock};
    notch::SnapshotRun run{machine.surface, dir.path()};
};

Json replyPayload() {
    return {{"transcript", notch::fixtures::labQuestion},
            {"replyText", notch::fixtures::labReply},
            {"history", notch::fixtures::labHistory()}};
}

void BM_HintSceneToFile(benchmark::State& state) {
    BenchRun bench;
    for (auto _ : state) {
        bench.run.sendView("bench-hint", "hint", {{"hotkeyGlyph", "⌥Space"}});
        bench.run.render("bench-hint.png");
    }
}

void BM_ReplySceneToFile(benchmark::State& state) {
    BenchRun bench;
    for (auto _ : state) {
        bench.run.sendView("bench-reply", "reply", replyPayload());
        bench.run.render("bench-reply.png");
    }
}

// Shows a hint or reply scene once and gives its canvas height.
double shownScene(BenchRun& bench, const std::string& kind) {
    if (kind == "hint")
        bench.run.sendView("bench-shown", "hint", {{"hotkeyGlyph", "⌥Space"}});
    else
        bench.run.sendView("bench-shown", "reply", replyPayload());
    bench.run.render("bench-shown.png");
    const auto& layout = bench.machine.surface.snapshot().layout;
    return notch::SceneCanvas::of(layout.windowSize, layout.bar.height, bench.machine.surface.geo().notchHeight).ptH;
}

// The picture drawing of a scene already shown: the capture of the notch view
// and the backdrop under it.
void BM_CompositeAlone(benchmark::State& state, std::string kind) {
    BenchRun bench;
    double canvasH = shownScene(bench, kind);
    for (auto _ : state) benchmark::DoNotOptimize(bench.run.composite(canvasH, "bench"));
}

// The PNG encoding of a scene's picture.
void BM_PngEncode(benchmark::State& state, std::string kind) {
    BenchRun bench;
    auto picture = bench.run.composite(shownScene(bench, kind), "bench");
    for (auto _ : state) benchmark::DoNotOptimize(picture->pngData());
}

// The material studies' reply over the painted screen, from the settled
// surface to the PNG in the folder.
void BM_FullScreenToFile(benchmark::State& state, notch::NotchMaterial material, bool crop) {
    BenchRun bench;
    notch::pushMaterial(bench.run, material, false);
    bench.run.sendView("bench-fullscreen", "reply", notch::materialPayload());
    std::optional<platform::Rect> area;
    if (crop) area = notch::FullScreenFrame::studyCrop;
    for (auto _ : state) bench.run.renderFullScreen("bench-fullscreen.png", material, area);
}

// A whole face or logo run on a surface set up as the snapshot mode sets it up.
void BM_MotionRun(benchmark::State& state, void (*motionRun)(notch::SnapshotRun&)) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<BenchRun>();
        state.ResumeTiming();
        motionRun(bench->run);
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
}

// The parity file's text for the project's logo asset.
void BM_ParityFile(benchmark::State& state) {
    BenchRun bench;
    auto logo = notch::SurfaceLabAccess::view(bench.machine.surface).logo;
    if (!logo) {
        state.SkipWithError("the project's logo asset was not found");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(notch::MotionParity::fileText(*logo));
}

BENCHMARK(BM_HintSceneToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplySceneToFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompositeAlone, hint, std::string("hint"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompositeAlone, reply, std::string("reply"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PngEncode, hint, std::string("hint"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PngEncode, reply, std::string("reply"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullScreenToFile, croppedSolid, notch::NotchMaterial::solid, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullScreenToFile, wholeSolid, notch::NotchMaterial::solid, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullScreenToFile, croppedDarkGlass, notch::NotchMaterial::darkGlass, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MotionRun, face, &notch::faceRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_MotionRun, logo, &notch::logoRun)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParityFile)->Unit(benchmark::kMillisecond);

} // namespace
