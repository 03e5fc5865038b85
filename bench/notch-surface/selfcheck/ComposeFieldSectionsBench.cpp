// The self-check's compose field and paste sections as the run takes them, on
// the run's own frame. Goal: together well under 4 s of CPU on one core
// (release build); the paste section encodes its samples (HEIC among them) and
// moves the 32-MiB guard's bytes on every pass. Their check lines go to
// standard output beside the report.
#include "bench/notch-surface/selfcheck/BenchFrame.h"
#include "notch-surface/selfcheck/ComposeFieldSections.h"
#include "notch-surface/selfcheck/PasteSamples.h"

#include <benchmark/benchmark.h>

namespace {

using namespace notch::selfcheck;

void BM_ComposeFieldSections(benchmark::State& state) {
    Frame frame = benchFrame();
    for (auto _ : state) {
        composeTypeSizeChecks(frame);
        composeRailCheck(frame);
        composeFieldBlockChecks(frame);
        fieldShortDisplayCheck(frame);
    }
    state.counters["failed"] = *frame.failed;
}
BENCHMARK(BM_ComposeFieldSections)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PasteSection(benchmark::State& state) {
    Frame frame = benchFrame();
    for (auto _ : state) pasteChecks(frame);
    state.counters["failed"] = *frame.failed;
}
BENCHMARK(BM_PasteSection)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PasteSamples(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(makePasteSamples());
}
BENCHMARK(BM_PasteSamples)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
