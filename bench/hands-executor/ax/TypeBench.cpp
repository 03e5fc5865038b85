/*
 * Times one "type" action carrying a long text, from hands::act through the low-level branches to
 * the key events recorded by the desktop's synthetic input. Desktop, guard, branches and text are
 * made once before the loop, so an iteration times the act alone. The recorded events serve as the
 * check and are cleared between rounds.
 */
#include "hands-executor/ax/LowLevelActions.h"
#include "hands-executor/protocol/Accessibility.h"
#include "platform/desktop/DescriptionLoader.h"
#include "platform/desktop/SyntheticInput.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace platform::desktop;
using platform::Json;

// A frontmost editor with a focused window; no state file is written.
std::unique_ptr<Desktop> editorDesktop(platform::ManualClock& clock) {
    Json description = Json::parse(R"({
      "screens": [{"id": 1, "frame": {"x": 0, "y": 0, "width": 1512, "height": 982}}],
      "permissions": {"accessibility": true},
      "apps": [{"pid": 9, "name": "Editor", "frontmost": true,
                "windows": [{"number": 1, "bounds": {"x": 0, "y": 0, "width": 800, "height": 600},
                             "element": {"id": "w", "children": [{"id": "t", "role": "AXTextArea", "focused": true}]}}]}]
    })");
    auto loaded = loadDescriptionText(description.dump(), "bench.json", ".");
    return std::make_unique<Desktop>(std::get<DesktopModel>(std::move(loaded)), DesktopTime::manual(clock));
}

// 10,000 scalars: letters, accented letters and emoji outside the basic plane.
std::string tenThousandScalars() {
    std::string text;
    // The three kinds take 1, 2 and 4 bytes in UTF-8, so the text has 3,334 + 6,666 + 13,332 =
    // 23,332 bytes for 10,000 scalars.
    for (int i = 0; i < 10000; ++i) text += i % 3 == 0 ? "a" : i % 3 == 1 ? "\xC3\xA9" : "\xF0\x9F\x98\x80";
    return text;
}

// Goal: the 20,000 events of 10,000 typed scalars are posted in under 40 ms.
void BM_TypeTenThousandScalars(benchmark::State& state) {
    hands::setAccessibilityTrustTest([] { return true; });
    platform::ManualClock clock;
    auto desktop = editorDesktop(clock);
    platform::RunLoop loop{clock};
    hands::Cancellation cancellation;
    hands::OwnWindowGuard guard{*desktop, loop, cancellation, {}, {}, [](const std::string&) {}, {}, {}};
    hands::KeptObservation kept;
    hands::ActBranches branches = hands::lowLevelActBranches(guard, kept, [] {});
    Json params = {{"action", {{"type", "type"}, {"text", tenThousandScalars()}}}};
    for (auto _ : state) {
        hands::act(params, cancellation.current(), cancellation, branches, clock);
        state.PauseTiming();
        // Two events per scalar make 20,000. Emoji need two UTF-16 units, so a key pair per unit
        // would give 26,666 and fail here.
        if (desktop->input().events().size() != 20000) state.SkipWithError("not one key pair per scalar");
        // Without this the second round would find 40,000 events.
        desktop->input().clear();
        state.ResumeTiming();
    }
    // Items are events, not scalars.
    state.SetItemsProcessed(state.iterations() * 20000);
    // The goal is only shown beside the measured time; a slower run does not fail.
    state.counters["goal_ms"] = 40;
}
BENCHMARK(BM_TypeTenThousandScalars)->Unit(benchmark::kMillisecond);

} // namespace
