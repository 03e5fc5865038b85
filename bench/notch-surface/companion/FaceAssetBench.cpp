#include "notch-surface/companion/VeskFaceAsset.h"
#include "notch-surface/companion/VeskFaceView.h"
#include "notch-surface/companion/VeskMotionAsset.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The brand folder loaded cold (a folder the process has not seen: every file
// read, decoded and checked), and the face drawn 60 points wide at scale 2 at a
// new time each frame, so the eye outlines are built every time. Goals: a cold
// load under 30 ms, a face frame under 1 ms.
namespace {

namespace fs = std::filesystem;

const std::string brandFolder = std::string(VESK_SOURCE_DIR) + "/assets/brand";

void BM_LoadBrandCold(benchmark::State& state) {
    char pattern[] = "/tmp/vesk-brand-bench-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    int copy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder each time: the loader keeps every folder it loaded.
        std::string folder = root + "/" + std::to_string(copy++);
        fs::copy(brandFolder, folder, fs::copy_options::recursive);
        state.ResumeTiming();
        auto asset = notch::VeskMotionAsset::load(folder + "/corvane.svg");
        if (!asset) state.SkipWithError("the brand folder did not load");
        benchmark::DoNotOptimize(asset);
    }
    fs::remove_all(root);
}
BENCHMARK(BM_LoadBrandCold)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_DrawFaceAtNewTime(benchmark::State& state) {
    notch::VeskFaceAsset face;
    if (!face.load({brandFolder})) {
        state.SkipWithError("the brand folder did not load");
        return;
    }
    platform::Bitmap bitmap(120, 120);
    platform::GraphicsContext context(bitmap, 2);
    // Across whole cycles, turns included.
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        if (t > 24) t -= 24;
        notch::VeskFaceView::paint(context, {0, 0, 60, 60}, &face, t);
    }
}
BENCHMARK(BM_DrawFaceAtNewTime)->Unit(benchmark::kMicrosecond);

} // namespace
