#include "hands-executor/ax/Observe.h"
#include "platform/desktop/DescriptionLoader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace platform::desktop;
using platform::Json;

// A frontmost application whose focused window holds 50 groups of 39 controls each
// (2,000 elements with the window and the groups), on a 1512 by 982 display.
std::unique_ptr<Desktop> largeWindow(platform::ManualClock& clock) {
    Json groups = Json::array();
    for (int g = 0; g < 50; ++g) {
        Json children = Json::array();
        for (int i = 0; i < 39; ++i) {
            std::string title = "Control ";
            title += std::to_string(g * 39 + i);
            children.push_back({{"role", i % 3 ? "AXButton" : "AXTextField"},
                                {"title", title},
                                {"actions", {"AXPress"}},
                                {"frame", {{"x", 10 + i * 20}, {"y", 20 + g * 18}, {"width", 18}, {"height", 16}}}});
        }
        groups.push_back({{"role", "AXGroup"},
                          {"frame", {{"x", 0}, {"y", 20 + g * 18}, {"width", 800}, {"height", 18}}},
                          {"children", children}});
    }
    Json description = {
        {"screens", Json::parse(R"([{"id": 1, "frame": {"x": 0, "y": 0, "width": 1512, "height": 982}, "scale": 2}])")},
        {"permissions", {{"accessibility", true}, {"screenRecording", true}}},
        {"apps", Json::array({{{"pid", 9},
                               {"name", "Large"},
                               {"frontmost", true},
                               {"windows", Json::array({{{"number", 1},
                                                         {"title", "Large"},
                                                         {"color", "#f0f0f0"},
                                                         {"bounds", {{"x", 0}, {"y", 0}, {"width", 900}, {"height", 940}}},
                                                         {"element", {{"id", "w"}, {"children", groups}}}}})}}})}};
    auto loaded = loadDescriptionText(description.dump(), "bench.json", ".");
    return std::make_unique<Desktop>(std::get<DesktopModel>(std::move(loaded)), DesktopTime::manual(clock));
}

struct Executor {
    platform::ManualClock clock;
    std::unique_ptr<Desktop> desktop = largeWindow(clock);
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
        if (result["truncated"] || result["elements"].size() < 1950)
            state.SkipWithError("the walk did not read the whole window");
        result = Json();
        state.ResumeTiming();
    }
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
