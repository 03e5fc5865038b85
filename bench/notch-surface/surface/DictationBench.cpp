// Dictated words landing in the middle of a nearly full compose field of the
// real reply row: the splice with its seams, the field's cap check, its undo
// step and change reports. Goal: under 1 ms for a field of 3,990 units.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using platform::Json;

// 3,990 units of ordinary prose.
std::string nearlyFull() {
    std::string text;
    while (text.size() < 3'990) text += "The meeting moved to Thursday at ten, and the room is booked. ";
    text.resize(3'990);
    return text;
}

void BM_DictatedInsert(benchmark::State& state, const char* words) {
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    rig.surface.handle({{"t", "view"},
                        {"epoch", 1},
                        {"turnId", "bench"},
                        {"seq", 1},
                        {"state", "reply"},
                        {"payload", {{"transcript", "q"}, {"replyText", "a"}, {"typeRow", true}}}});
    auto* field = dynamic_cast<notch::ComposeTextView*>(rig.surface.composeView());
    if (!field) {
        state.SkipWithError("the reply built no compose field");
        return;
    }
    const std::string text = nearlyFull();
    auto& edit = notch::SurfaceLabAccess::composeEditing(rig.surface);
    std::int64_t capture = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field->setString(text);
        field->setSelectedRange({1'995, 0});
        edit.rowDictation = "transcribing";
        edit.dictationCaptureId = "bench-" + std::to_string(++capture);
        edit.dictationAnchor = platform::TextRange{1'995, 0};
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.surface.applyComposeInsert(words, edit.dictationCaptureId, ""));
    }
    state.counters["units"] = static_cast<double>(field->length());
}

BENCHMARK_CAPTURE(BM_DictatedInsert, fits, "see you")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DictatedInsert, capped, "and then we can talk about the budget for next year")
    ->Unit(benchmark::kMicrosecond);

} // namespace
