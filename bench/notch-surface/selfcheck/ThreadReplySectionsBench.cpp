// The self-check's reply-text sections, each as the run takes it, on the run's
// own frame. Goal: all of them together under 6 s of CPU on one core (release
// build), the delta timing runs included. Their check lines go to standard
// output beside the report.
#include "bench/notch-surface/selfcheck/BenchFrame.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"

#include <benchmark/benchmark.h>

namespace {

using notch::selfcheck::Frame;

void BM_AllThreadReplySections(benchmark::State& state) {
    Frame frame = benchFrame();
    using namespace notch::selfcheck;
    for (auto _ : state) {
        for (auto section : {draftOpeningChecks, pendingAndWorkingChecks, draftBusyChecks, viaChecks, draftDirtyChecks,
                             deltaChecks, copyChecks, selectionRuleChecks, receiptReaderChecks, workingMorphChecks,
                             draftCapChecks, notifContextLayoutChecks, notifContextLiveChecks})
            section(frame);
    }
    state.counters["failed"] = *frame.failed;
}
BENCHMARK(BM_AllThreadReplySections)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The sections that drive the pearl surface: the thread as a reading window,
// its residency and splices, the live selection and the receipt stamp.
void BM_LiveThreadSections(benchmark::State& state) {
    Frame frame = benchFrame();
    using namespace notch::selfcheck;
    for (auto _ : state) {
        for (auto section : {receiptControllerChecks, threadReaderChecks, workingMorphChecks, threadRowResidencyChecks,
                             threadSelectionLiveChecks})
            section(frame);
    }
    state.counters["failed"] = *frame.failed;
}
BENCHMARK(BM_LiveThreadSections)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_DeltaSection(benchmark::State& state) {
    Frame frame = benchFrame();
    for (auto _ : state) notch::selfcheck::deltaChecks(frame);
    state.counters["failed"] = *frame.failed;
}
BENCHMARK(BM_DeltaSection)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
