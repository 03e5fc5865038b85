// One control rebuild of a reply with its receipt, six attachment chips, a
// draft card, the compose row and the keycap footer, at backing scale 2. Goal:
// under 2 ms, so that a rebuild after every relayout stays well inside a frame.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/PixelSnap.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using platform::Json;

Json replyPayload() {
    std::string text;
    while (text.size() < 1200) text += "The meeting moved to Thursday at ten, and the room is booked for an hour. ";
    return {{"replyText", text},
            {"transcript", "Move my meeting to Thursday"},
            {"actionReceipt", "Moved the meeting"},
            {"chips", {"agenda.pdf", "notes.txt", "budget.xlsx", "slides.key", "photo.jpg", "minutes.docx"}},
            {"draft", {{"body", "Hi all, the meeting moved to Thursday at ten."}, {"editable", true}}},
            {"typeRow", true}};
}

void standInReply(notch::testing::SurfaceRig& rig, const char* design) {
    rig.surface.handle({{"t", "config"}, {"tokens", {{"design", design}}}});
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    rig.surface.handle(
        {{"t", "view"}, {"epoch", 1}, {"turnId", "bench"}, {"seq", 1}, {"state", "reply"}, {"payload", replyPayload()}});
}

void BM_RebuildReply(benchmark::State& state, const char* design) {
    notch::testing::SurfaceRig rig;
    standInReply(rig, design);
    state.counters["scale"] = notch::surfaceBackingScale;
    state.counters["views"] = static_cast<double>(rig.surface.content().subviews().size());
    for (auto _ : state) rig.surface.rebuildControls();
}

BENCHMARK_CAPTURE(BM_RebuildReply, classic, "classic")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RebuildReply, neo, "neo")->Unit(benchmark::kMicrosecond);

} // namespace
