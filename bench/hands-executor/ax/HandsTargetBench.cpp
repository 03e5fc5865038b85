#include "bench/hands-executor/ax/LargeWindow.h"
#include "hands-executor/ax/HandsTarget.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/RunLoop.h"

#include <benchmark/benchmark.h>

namespace {

using platform::Json;

// An "act" by label in a window of 400 elements (10 groups of 39 controls): the fresh
// walk of the whole window and the match, which is the last control walked.
void BM_LabelResolutionIn400ElementWindow(benchmark::State& state) {
    platform::ManualClock clock;
    auto desktop = vesk::bench::largeWindow(clock, 10, [](int i) { return i % 3 ? "AXButton" : "AXCheckBox"; });
    platform::RunLoop loop(clock);
    hands::OwnWindowGuard guard{*desktop, loop, hands::cancellation(), {1, 2, {}, {}}, {}, [](const std::string&) {}, {}, {}};
    hands::HandsLooks looks;
    hands::HandsActing acting{guard, looks};
    Json app = {{"pid", 9}};
    hands::HandsApp large = hands::handsApp(*desktop, &app);
    Json action = {{"do", "press"}, {"label", "Control 389"}};
    for (auto _ : state) {
        auto resolved = hands::handsTarget(acting, large, Json::object(), action, hands::cancellation().current(), nullptr);
        if (resolved.look->nodes.size() != 390 || resolved.node->label != "Control 389")
            state.SkipWithError("the walk did not read the window whole");
        benchmark::DoNotOptimize(resolved);
    }
}
BENCHMARK(BM_LabelResolutionIn400ElementWindow)->Unit(benchmark::kMillisecond);

} // namespace
