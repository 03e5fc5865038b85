#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/layout/WorkingLabel.h"

#include <benchmark/benchmark.h>

#include <string>

// The working label of lines of growing length, words and one unbroken word,
// the text memo emptied before each: the label may cost no more than reading
// the line, so the time grows with the line's length and no faster.
namespace {

std::string lineOf(long characters, bool words) {
    if (!words) return std::string(static_cast<std::size_t>(characters), 'x');
    std::string line;
    while (line.size() < static_cast<std::size_t>(characters)) line += "Looking through the calendar for a quiet afternoon ";
    line.resize(static_cast<std::size_t>(characters));
    return line;
}

void BM_WorkingLabel(benchmark::State& state, bool words) {
    notch::Tokens tokens;
    const platform::Json line(lineOf(state.range(0), words));
    for (auto _ : state) {
        state.PauseTiming();
        notch::TextMeasure::reset();
        state.ResumeTiming();
        std::string label = notch::workingLabel(line, tokens, notch::LayoutEngine::workingLabelMaxW);
        benchmark::DoNotOptimize(label);
    }
    state.SetComplexityN(state.range(0));
}

// The lengths of an ordinary line, a long one and one near the line cap.
void labelLengths(benchmark::internal::Benchmark* bench) {
    bench->Arg(1'000)->Arg(100'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

} // namespace

BENCHMARK_CAPTURE(BM_WorkingLabel, words, true)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, unbroken, false)->Apply(labelLengths);
