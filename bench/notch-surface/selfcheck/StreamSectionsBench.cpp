// The self-check's stream, reader, edge and status sections, in the run's
// order, on the run's own frame, and the glass comparator they lean on. Goal:
// the sections together under 1 s of CPU on one core (release build), and the
// byte comparison of one window-wide strip under a millisecond (drawing the
// strip costs more than comparing it). Their check lines go to standard output
// beside the report.
#include "bench/notch-surface/selfcheck/BenchFrame.h"
#include "notch-surface/selfcheck/GlassProbes.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/selfcheck/StreamSections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"

#include <benchmark/benchmark.h>

namespace {

using namespace notch::selfcheck;

void BM_StreamSections(benchmark::State& state) {
    Frame frame = benchFrame();
    for (auto _ : state) {
        for (auto section : {edgeRuleChecks, streamAndReaderChecks, edgeAndReaderChecks, statusChecks, streamedLineChecks,
                             streamedLineRideCheck, streamedLineLandingCheck, queuedBubbleRideCheck})
            section(frame);
    }
    state.counters["failed"] = *frame.failed;
}
BENCHMARK(BM_StreamSections)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The status surface at rest on a working line, as both glass benchmarks compare it.
auto workingLineSurface() {
    benchFrame();
    auto host = statusSurface(true, "orb");
    SectionSender sender(statusSectionSeq);
    sender.push(host->surface(), "b1", {{"workingLine", "Reading the Q3 planning thread and what changed since June"}},
                "thinking");
    host->surface().jumpToTarget();
    return host;
}

// One frame of the repaint comparison: the strip drawn, patched and compared byte by byte.
void BM_GlassFrame(benchmark::State& state) {
    auto host = workingLineSurface();
    notch::Surface& surface = host->surface();
    GlassWatch watch(surface);
    auto& view = notch::SurfaceLabAccess::view(surface);
    for (auto _ : state) {
        view.dirtyProbe.emplace(std::vector<platform::Rect>{view.bounds()});
        watch.frameOnTheGlass("bench");
    }
    state.counters["stale"] = watch.staleFrames();
    state.counters["bytes"] = static_cast<double>(watch.glass().size());
}
BENCHMARK(BM_GlassFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// The comparison alone, over a strip drawn once and wholly repainted each frame.
void BM_GlassCompare(benchmark::State& state) {
    auto host = workingLineSurface();
    notch::Surface& surface = host->surface();
    const auto drawn = glassRep(surface);
    GlassWatch watch(surface, drawn ? drawn->bytes() : GlassBytes{});
    const std::vector<platform::Rect> marked = {surface.view().bounds()};
    for (auto _ : state) watch.frameOnTheGlass("bench", drawn, marked);
    state.counters["stale"] = watch.staleFrames();
}
BENCHMARK(BM_GlassCompare)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
