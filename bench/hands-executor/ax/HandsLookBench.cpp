#include "hands-executor/ax/HandsLook.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/RunLoop.h"
#include "platform/desktop/DescriptionLoader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace platform::desktop;
using platform::Json;

// A window of 2,000 elements: 50 groups of 39 buttons, every fifth one a popup whose
// choices were read before; the walk stops at its cap of 400.
std::unique_ptr<Desktop> largeWindow(platform::ManualClock& clock) {
    Json groups = Json::array();
    for (int g = 0; g < 50; ++g) {
        Json children = Json::array();
        for (int i = 0; i < 39; ++i) {
            Json button = {{"role", i % 5 ? "AXButton" : "AXPopUpButton"},
                           {"title", std::string("Control ").append(std::to_string(g * 39 + i))},
                           {"frame", {{"x", i * 20}, {"y", g * 12}, {"width", 18}, {"height", 10}}}};
            children.push_back(button);
        }
        groups.push_back({{"role", "AXGroup"}, {"children", children}});
    }
    Json description = {
        {"permissions", {{"accessibility", true}}},
        {"apps", Json::array({{{"pid", 9},
                               {"name", "Large"},
                               {"bundleId", "com.example.large"},
                               {"windows", Json::array({{{"number", 1},
                                                         {"title", "Large"},
                                                         {"bounds", {{"x", 0}, {"y", 0}, {"width", 800}, {"height", 600}}},
                                                         {"element", {{"id", "w"}, {"children", groups}}}}})}}})}};
    auto loaded = loadDescriptionText(description.dump(), "bench.json", ".");
    return std::make_unique<Desktop>(std::get<DesktopModel>(std::move(loaded)), DesktopTime::manual(clock));
}

// One whole "look" of the window: the app and window found, the capped walk, the kept
// look and its first page with the cached popup choices.
void BM_LookOf2000ElementWindow(benchmark::State& state) {
    hands::setAccessibilityTrustTest([] { return true; });
    platform::ManualClock clock;
    auto desktop = largeWindow(clock);
    platform::RunLoop loop(clock);
    hands::OwnWindowGuard guard{*desktop, loop, hands::cancellation(), {1, 2, {}, {}}, {}, [](const std::string&) {}, {}, {}};
    hands::HandsLooks looks;
    Json params = {{"op", "look"}, {"app", {{"pid", 9}}}, {"options", false}};
    // The popups' choices as an earlier look read them.
    auto first = hands::handsLook({{"op", "look"}, {"app", {{"pid", 9}}}, {"options", false}}, 0, guard, looks);
    for (auto& element : first["elements"])
        if (element["role"] == "AXPopUpButton")
            looks.optionCache[{9, std::string("com.example.large"), looks.snapshots.back()->window, element["label"]}] = {"A",
                                                                                                                          "B"};
    for (auto _ : state) {
        Json result = hands::handsLook(params, hands::cancellation().current(), guard, looks);
        if (result["elements"].size() != 220 || result["more"] != 180) state.SkipWithError("unexpected look");
        benchmark::DoNotOptimize(result);
        // The reply is freed after it is written, outside the answer's time.
        state.PauseTiming();
        result = Json();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LookOf2000ElementWindow)->Unit(benchmark::kMillisecond);

} // namespace
