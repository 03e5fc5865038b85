/*
 * Times hands::observe on a window of 50 groups, once for a walk of the whole window and once with
 * a screenshot. Both benchmarks set up an Executor untimed and keep it for all their iterations,
 * so what is kept from one observation is there for the next. Each reply is checked and freed
 * while the timer is paused.
 */
#include "hands-executor/ax/Observe.h"
#include "bench/hands-executor/ax/LargeWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace platform::desktop;
using platform::Json;

// Member order matters: the desktop and loop are built from the clock, and the guard from the
// desktop, loop and cancellation.
struct Executor {
    platform::ManualClock clock;
    std::unique_ptr<Desktop> desktop =
        vesk::bench::largeWindow(clock, 50, [](int i) { return i % 3 ? "AXButton" : "AXTextField"; });
    platform::RunLoop loop{clock};
    hands::Cancellation cancellation;
    hands::OwnWindowGuard guard{*desktop, loop, cancellation, {}, {}, [](const std::string&) {}, {}, {}};
    hands::KeptObservation kept;
};

void BM_ObserveWholeWindowOf2000Elements(benchmark::State& state) {
    Executor executor;
    Json params = {{"timeBudgetMs", 10000}};
    for (auto _ : state) {
        Json result = hands::observe(params, 0, executor.guard, executor.kept);
        // Freeing the reply after it was written is not part of the observation.
        state.PauseTiming();
        // 50 groups of 39 make 1,950 controls, the least a whole walk can list; groups and the
        // window may come on top.
        if (result["truncated"] || result["elements"].size() < 1950)
            state.SkipWithError("the walk did not read the whole window");
        result = Json();
        state.ResumeTiming();
    }
    // The 2,000 are the 1,950 controls and their 50 groups.
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ObserveWholeWindowOf2000Elements)->Unit(benchmark::kMillisecond);

void BM_ObserveWithA1280PixelScreenshot(benchmark::State& state) {
    Executor executor;
    Json params = {{"screenshot", true}};
    for (auto _ : state) {
        Json result = hands::observe(params, 0, executor.guard, executor.kept);
        state.PauseTiming();
        if (result["screenshot"]["width"] != 1280) state.SkipWithError("no screenshot of 1280 pixels");
        result = Json();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ObserveWithA1280PixelScreenshot)->Unit(benchmark::kMillisecond);

} // namespace
