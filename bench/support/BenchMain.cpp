// The start of every benchmark program: a copy of it started to draw an SVG draws and
// ends there; any other start runs the benchmarks.
#include "platform/gfx/SvgDrawingChild.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    platform::drawSvgIfStartedToDraw(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
