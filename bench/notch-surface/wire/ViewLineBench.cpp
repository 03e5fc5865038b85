#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/StdinReader.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int linesPerBatch = 1000;

// About 300 bytes: a reply view with a working line, a queued line and two history rows.
std::string viewLine(int seq) {
    return R"({"t":"view","epoch":12,"turnId":"turn-7f3a","seq":)" + std::to_string(seq) +
           R"(,"state":"reply","payload":{"workingLine":"Reading your calendar","queued":[{"id":"q1","text":"and book a table for two","inTurn":false}],"history":[{"who":"user","text":"what is on today?"},{"who":"vesk","text":"Two meetings and a dentist appointment."}]}})"
           "\n";
}

// Lines framed by the reader, parsed, handed to the main loop and admitted by the
// surface's render gate, per second.
void BM_ViewLinesFramedParsedAndGated(benchmark::State& state) {
    std::string batch;
    for (int seq = 1; seq <= linesPerBatch; ++seq) batch += viewLine(seq);

    for (auto _ : state) {
        state.PauseTiming();
        notch::testing::SurfaceRig rig; // a fresh gate, so every line is admitted
        auto& surface = rig.surface;
        auto& loop = rig.loop;
        state.ResumeTiming();
        notch::StdinReader reader(
            loop, [&surface](platform::Json object) { surface.handle(object); }, [] {});
        reader.feed(batch);
        loop.runUntilIdle();
        benchmark::DoNotOptimize(surface.gate().lastSeq);
    }
    state.SetItemsProcessed(state.iterations() * linesPerBatch);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(batch.size()));
    state.counters["lineBytes"] = static_cast<double>(viewLine(500).size());
}
BENCHMARK(BM_ViewLinesFramedParsedAndGated)->Unit(benchmark::kMillisecond);

} // namespace
