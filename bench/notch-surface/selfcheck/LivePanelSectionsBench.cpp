/*
 * Times the live-panel sections back to back, with standard output turned away for the length of
 * the loop. Each iteration builds a `Frame`, passes it through the sections in a fixed order and
 * adds up its failed checks. The total is reported only once standard output is back in place.
 */
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

// The self-check's live-panel sections as one run (shape and junction, lists,
// materials, inks, pixels, radii, scroll, companion) on a fresh frame each
// time: their check lines go to /dev/null, the work is all the surfaces'.
namespace {

using namespace notch::selfcheck;

void runLivePanelSections(Frame& frame) {
    shapeRestAndJunctionChecks(frame);
    notifListAndThinkingChecks(frame);
    workingGlyphTokenChecks(frame);
    materialTintOpening(frame);
    materialTintRest(frame);
    lightPanelChecks(frame);
    materialReducedTransparency(frame);
    radiusCardAndRuleChecks(frame);
    notifRowChecks(frame);
    errorRailCheck(frame);
    inkArrivalChecks(frame);
    materialWireChecks(frame);
    materialClickTarget(frame);
    scrollFlipChecks(frame);
    scrollPayloadChecks(frame);
    materialOperatingSystem(frame);
    pearlInkWalk(frame);
    pearlInkFence(frame);
    paperInkChecks(frame);
    radiusTreeCheck(frame);
    affirmativeChecks(frame);
    pearlNeutralInkCheck(frame);
    noticeAlignmentCheck(frame);
    scrollMorphChecks(frame);
    clipAndPixelChecks(frame);
    tokenStringAndGeometryChecks(frame);
    companionPictureChecks(frame);
    companionClickChecks(frame);
}

void BM_LivePanelSections(benchmark::State& state) {
    notch::runMode = notch::RunMode::selftest;
    notch::labEnabled = true;
    // Keeps a second descriptor for the real standard output, the only way back to it once
    // descriptor 1 points at the sink.
    const int out = ::dup(1);
    const int sink = ::open("/dev/null", O_WRONLY);
    ::dup2(sink, 1);
    int failed = 0;
    for (auto _ : state) {
        Frame frame;
        runLivePanelSections(frame);
        failed += *frame.failed;
    }
    // The empty task waits its turn behind lines already queued, so they reach the sink before
    // descriptor 1 is switched back, not the report.
    notch::stdoutQueue().sync([] {});
    ::dup2(out, 1);
    ::close(out);
    ::close(sink);
    if (failed) state.SkipWithError("a live-panel check failed");
}

} // namespace

// CPU time is counted over all threads of the process, while wall time decides how many iterations
// are run.
BENCHMARK(BM_LivePanelSections)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
