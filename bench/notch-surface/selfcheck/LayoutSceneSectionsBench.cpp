// The self-check's layout-scene sections, each as the run takes it, on the
// run's own frame. Goal: all of them together under 3 s of CPU on one core
// (release build), the overflow sweep of 800 layouts included. Their check
// lines go to standard output beside the report.
#include "bench/notch-surface/selfcheck/BenchFrame.h"
#include "notch-surface/selfcheck/LayoutSceneSections.h"

#include <benchmark/benchmark.h>

namespace {

using notch::selfcheck::Frame;

void BM_AllLayoutSceneSections(benchmark::State& state) {
    Frame frame = benchFrame();
    using namespace notch::selfcheck;
    for (auto _ : state) {
        for (auto section : {productionPanelChecks,
                             normalModeChecks,
                             userFontAndEntryStyleChecks,
                             escapeCopyChecks,
                             meetingCardChecks,
                             receiptAndTurnChecks,
                             channelTagChecks,
                             historyWindowChecks,
                             threadWindowChecks,
                             draftGrowthChecks,
                             draftSqueezeChecks,
                             draftEditorChecks,
                             voiceBubbleMeetingChecks,
                             presenceChecks,
                             escapeRoundAndJoinTreatmentChecks,
                             keycapAlignCapAndGapChecks,
                             signOffChecks,
                             stageChecks,
                             overflowChecks,
                             filmGateChecks,
                             filmRowResolveChecks,
                             sendDotAndQueueChecks,
                             queueInReplyChecks,
                             queuedInkChecks})
            section(frame);
    }
    state.counters["failed"] = *frame.failed;
}
BENCHMARK(BM_AllLayoutSceneSections)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_OverflowSweep(benchmark::State& state) {
    Frame frame = benchFrame();
    for (auto _ : state) notch::selfcheck::overflowChecks(frame);
    state.counters["failed"] = *frame.failed;
}
BENCHMARK(BM_OverflowSweep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
