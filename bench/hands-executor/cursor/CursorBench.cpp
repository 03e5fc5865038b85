// Goals: planning a 1,500-point flight within 50 µs, replaying a trajectory
// within 0.2 µs a sample, building the name badge within 5 ms.
#include "hands-executor/cursor/VeskCursorMotion.h"
#include "hands-executor/cursor/VeskCursorTheme.h"

#include <benchmark/benchmark.h>

#include <numbers>

namespace {

namespace motion = hands::VeskCursorMotion;

void planLongFlight(benchmark::State& state) {
    for (auto _ : state) {
        auto trajectory = motion::plan({100, 100}, std::numbers::pi / 3, {1600, 140}, {1580, 120, 40, 40}, false);
        benchmark::DoNotOptimize(trajectory);
    }
}
BENCHMARK(planLongFlight);

void sampleTrajectory(benchmark::State& state) {
    auto trajectory = motion::plan({100, 100}, std::numbers::pi / 3, {1600, 140}, {1580, 120, 40, 40}, false);
    double duration = trajectory.duration();
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 120;
        if (t > duration) t -= duration;
        benchmark::DoNotOptimize(trajectory.sample(t));
    }
}
BENCHMARK(sampleTrajectory);

void buildBadge(benchmark::State& state) {
    auto look = hands::VeskCursorLook::vesk();
    for (auto _ : state) benchmark::DoNotOptimize(hands::VeskCursorTheme::badge(look, 2));
}
BENCHMARK(buildBadge)->Unit(benchmark::kMillisecond);

// The badge's share spent finding and reading the font file.
void loadTypeface(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(hands::VeskCursorTheme::typeface(11.5));
}
BENCHMARK(loadTypeface)->Unit(benchmark::kMillisecond);

} // namespace
