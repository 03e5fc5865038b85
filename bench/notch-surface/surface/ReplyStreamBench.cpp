// A streamed reply: each 100-character delta is a full step (layout, restyle
// of the reader's text, ride plan, one spring frame). Goals: a delta at 5,000
// characters under 2 ms, at 20,000 within one 120 fps frame (8.3 ms). And a
// working-line-only thinking view, patched in place: under 0.3 ms.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using platform::Json;

const std::string sentence = "The meeting moved to Thursday at ten, and the room is booked for an hour. ";

std::string replyOf(std::size_t size) {
    std::string text;
    while (text.size() < size) text += sentence;
    text.resize(size);
    return text;
}

Json deltaMessage(int seq, const std::string& text) {
    return {{"t", "replyDelta"}, {"epoch", 1}, {"turnId", "bench"}, {"seq", seq}, {"text", text}};
}

// A reply surface with a reader (a scroll view showing a text view), as the rebuild makes it.
struct ReplyBench {
    ReplyBench() {
        rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
        rig.surface.handle(Json{
            {"t", "view"}, {"epoch", 1}, {"turnId", "bench"}, {"seq", ++seq}, {"state", "reply"}, {"payload", Json::object()}});
        rig.surface.settleSpring(2000);
        auto body = rig.surface.snapshot().layout.control("replyBody").value_or(platform::Rect{0, 40, 300, 100});
        auto scroll = std::make_shared<platform::ScrollView>(body);
        auto text = std::make_shared<platform::TextView>(platform::Rect{0, 0, body.width, body.height});
        scroll->setDocumentView(text);
        notch::SurfaceLabAccess::content(rig.surface).addSubview(scroll);
        auto& reader = notch::SurfaceLabAccess::reader(rig.surface);
        reader.replyScroll = scroll;
        reader.replyTV = text;
        reader.replyRestFrame = body;
    }

    void step(const std::string& text) {
        rig.surface.handle(deltaMessage(++seq, text));
        rig.surface.stepSpring(1.0 / 120.0);
    }

    notch::testing::SurfaceRig rig;
    int seq = 0;
};

// One delta that brings the reply to `size` characters.
void BM_DeltaAt(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    ReplyBench bench;
    const std::string base = replyOf(size - 100);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        notch::SurfaceLabAccess::snapshot(bench.rig.surface).replyText = base;
        // A different tail of words each round, so the reply build is never a memo hit.
        const std::string words = sentence + sentence;
        std::string tail = words.substr(static_cast<std::size_t>(round++) % sentence.size(), 100);
        state.ResumeTiming();
        bench.step(tail);
    }
}

// The whole stream: 200 deltas of 100 characters, to 20,000.
void BM_WholeStream(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<ReplyBench>();
        const std::string all = replyOf(20'000);
        state.ResumeTiming();
        for (std::size_t at = 0; at < all.size(); at += 100) bench->step(all.substr(at, 100));
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
    state.counters["per delta (ms)"] =
        benchmark::Counter(200, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A thinking view whose only change is its working line, patched in place.
void BM_WorkingLinePatch(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    int seq = 0;
    auto thinking = [&](const char* line) {
        rig.surface.handle(Json{{"t", "view"},
                                {"epoch", 1},
                                {"turnId", "bench"},
                                {"seq", ++seq},
                                {"state", "thinking"},
                                {"payload", {{"workingLine", line}}}});
    };
    thinking("Reading every file in the project folder");
    rig.surface.settleSpring(2000);
    const auto rebuilds = rig.surface.rides().rebuildCount;
    const auto relayouts = rig.surface.rides().relayoutCount;
    int round = 0;
    for (auto _ : state) thinking(round++ % 2 ? "Searching" : "Writing");
    if (rig.surface.rides().rebuildCount != rebuilds) state.SkipWithError("a working-line view was rebuilt");
    state.counters["relayouts"] = static_cast<double>(rig.surface.rides().relayoutCount - relayouts);
}

BENCHMARK(BM_DeltaAt)->Arg(1'000)->Arg(5'000)->Arg(10'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeStream)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorkingLinePatch)->Unit(benchmark::kMicrosecond);

} // namespace
