// The blur behind a translucent surface in a full-screen picture: the part of
// a 3024 by 1964 pixel screen under a 580-point reply (about 1200 by 720
// pixels) at the materials' radii. Goal: under 60 ms at radius 56.
#include "platform/gfx/GaussianBlur.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/GraphicsContext.h"

#include <benchmark/benchmark.h>

namespace {

platform::Bitmap screen() {
    platform::Bitmap bitmap(3024, 1964);
    platform::GraphicsContext context(bitmap);
    auto gradient = platform::Gradient::make({platform::Color::rgb(0.09, 0.13, 0.36), platform::Color::rgb(0.36, 0.30, 0.62)});
    context.drawLinearGradient(*gradient, {0, 0}, {3024, 1964}, true);
    return bitmap;
}

void BM_BlurUnderTheSurface(benchmark::State& state) {
    platform::Bitmap source = screen();
    const double radius = static_cast<double>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(platform::GaussianBlur::blurred(source, radius, {930, 0, 1200, 720}));
}

BENCHMARK(BM_BlurUnderTheSurface)->Arg(56)->Arg(88)->Unit(benchmark::kMillisecond);

} // namespace
