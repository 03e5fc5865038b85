#include "notch-surface/layout/CompanionLayout.h"
#include "notch-surface/layout/TextMeasure.h"

#include <benchmark/benchmark.h>

#include <string>

// The live caption cut to its newest words that fit two lines, for captions of
// growing length: the cut must stay linear in the caption's words. The text
// memo is emptied before each cut so every word is measured afresh.
namespace {

std::string caption(long words) {
    static const char* const pool[] = {"they", "have", "a", "table", "at", "eight", "on", "Friday,", "by", "the", "window"};
    std::string text;
    for (long i = 0; i < words; ++i) {
        if (i) text += ' ';
        text += pool[i % 11];
    }
    return text;
}

void BM_CaptionCut(benchmark::State& state) {
    notch::Tokens tokens;
    std::string text = caption(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        notch::TextMeasure::reset();
        state.ResumeTiming();
        std::string shown = notch::LayoutEngine::cmpCaptionShown(text, 368, tokens);
        benchmark::DoNotOptimize(shown);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_CaptionCut)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
