#include "hands-executor/ax/HandsLook.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/RunLoop.h"
#include "bench/hands-executor/ax/LargeWindow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace platform::desktop;
using platform::Json;

// One whole "look" of the window: the app and window found, the capped walk, the kept
// look and its first page with the cached popup choices.
void BM_LookOf2000ElementWindow(benchmark::State& state) {
    hands::setAccessibilityTrustTest([] { return true; });
    platform::ManualClock clock;
    // Every fifth control a popup whose choices were read before; the walk stops at its cap of 400.
    auto desktop = vesk::bench::largeWindow(clock, 50, [](int i) { return i % 5 ? "AXButton" : "AXPopUpButton"; });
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
