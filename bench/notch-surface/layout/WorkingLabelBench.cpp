#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/layout/WorkingLabel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// The working label of lines of growing length, the text memo emptied before
// each: words, one unbroken word, runs of soft hyphens or zero-width spaces
// around letters, runs that mix soft hyphens and zero-width spaces around
// letters, also after a Hebrew word (which Pango lays out, whatever the line's
// length: words of Hebrew are timed too), and a line of zero-width spaces and
// non-joiners alternating, and lines of isolates of direction: opened and
// closed in turn, opened far deeper than they nest around a word, then
// closed, isolates of the first strong direction opened and never closed,
// isolates that hold soft hyphens or variation selectors, among soft hyphens,
// and isolates that hold marks of direction as well, and lines of embeddings
// and overrides: opened and closed in turn, nested, and holding marks of
// direction, or marks and joiners, or isolates that hold marks, or marks and
// variation selectors, those last of both directions in turn, and a line of
// marks and joiners in turn.
// The label may cost no
// more than reading the line, so the time grows with the line's length and no
// faster, and a line of any characters costs a small multiple of a line of
// words as long: "vs_words" is that multiple, the words line timed beside it.
namespace {

enum class Kind {
    words,
    unbroken,
    softHyphens,
    zeroWidth,
    mixed,
    mixedAfterHebrew,
    hebrewWords,
    alternating,
    isolates,
    nestedIsolates,
    firstStrongIsolates,
    isolatesHolding,
    isolatesHoldingMarks,
    embeddings,
    nestedEmbeddings,
    embeddingsHolding,
    embeddingsHoldingJoiners,
    embeddingsHoldingIsolates,
    embeddingsHoldingSelectors,
    embeddingsHoldingSelectorsInTurn,
    marksAndJoiners
};

std::string repeatedTo(const std::string& piece, std::size_t bytes) {
    std::string text;
    while (text.size() + piece.size() <= bytes) text += piece;
    return text;
}

// A line of about `bytes` bytes: for the runs, two of them around 80 letters.
std::string lineOf(long bytes, Kind kind) {
    const auto size = static_cast<std::size_t>(bytes);
    const std::string letters(80, 'W');
    switch (kind) {
    case Kind::words: return repeatedTo("Looking through the calendar for a quiet afternoon ", size);
    case Kind::unbroken: return std::string(size, 'x');
    case Kind::softHyphens: {
        const std::string run = repeatedTo("\u00AD", (size - letters.size()) / 2);
        return run + letters + run;
    }
    case Kind::zeroWidth: {
        const std::string run = repeatedTo("\u200B", (size - letters.size()) / 2);
        return run + letters + run;
    }
    case Kind::mixed:
    case Kind::mixedAfterHebrew: {
        const std::string start = kind == Kind::mixed ? "a" : "\u05e9\u05dc\u05d5\u05dd a";
        const std::string run = repeatedTo("\u00AD\u200B", (size - letters.size() - start.size()) / 2);
        return start + run + letters + run;
    }
    case Kind::hebrewWords:
        return repeatedTo("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u05de\u05d4 \u05e0\u05e9\u05de\u05e2 ", size);
    case Kind::alternating: return repeatedTo("\u200B\u200C", size);
    case Kind::isolates: return repeatedTo("\u2066\u2069", size);
    case Kind::nestedIsolates: {
        const std::string run = repeatedTo("\u2066", (size - letters.size()) / 2);
        return run + letters + repeatedTo("\u2069", (size - letters.size()) / 2);
    }
    case Kind::firstStrongIsolates: return repeatedTo("\u2068", size);
    case Kind::isolatesHolding: {
        std::string line(1, 'a');
        line += repeatedTo("\u2066\u00AD\u2069\u00AD\u2067\uFE00\u2069", size);
        return line;
    }
    case Kind::isolatesHoldingMarks: {
        std::string line(1, 'a');
        line += repeatedTo("\u2066\u200F\u00AD\u2069\u2068\u200E\u2069\u2067\u061C\uFE00\u2069", size);
        return line;
    }
    case Kind::embeddings:
    case Kind::nestedEmbeddings:
    case Kind::embeddingsHolding:
    case Kind::embeddingsHoldingJoiners:
    case Kind::embeddingsHoldingIsolates:
    case Kind::embeddingsHoldingSelectors:
    case Kind::embeddingsHoldingSelectorsInTurn:
    case Kind::marksAndJoiners: {
        const char* piece = kind == Kind::embeddings                         ? "\u202A\u202C"
                            : kind == Kind::nestedEmbeddings                 ? "\u202B\u202A\u202C\u202E\u202C\u202C"
                            : kind == Kind::embeddingsHolding                ? "\u202A\u200F\u00AD\u202C\u202B\u200E\u202C"
                            : kind == Kind::embeddingsHoldingJoiners         ? "\u202A\u200F\u200D\u202C\u202B\u200E\u200C\u202C"
                            : kind == Kind::embeddingsHoldingIsolates        ? "\u202B\u2067\u200F\u2069\u202C"
                            : kind == Kind::embeddingsHoldingSelectors       ? "\u202B\u200F\uFE00\u202C"
                            : kind == Kind::embeddingsHoldingSelectorsInTurn ? "\u202B\u200F\uFE00\u202C\u202A\u200E\uFE00\u202C"
                                                                             : "\u200E\u200D\u200F\u200C";
        std::string line(1, 'a');
        line += repeatedTo(piece, size);
        return line;
    }
    }
    return {};
}

double secondsOfLabel(const platform::Json& line, const notch::Tokens& tokens) {
    notch::TextMeasure::reset();
    const auto start = std::chrono::steady_clock::now();
    std::string label = notch::workingLabel(line, tokens, notch::LayoutEngine::workingLabelMaxW);
    benchmark::DoNotOptimize(label);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WorkingLabel(benchmark::State& state, Kind kind) {
    notch::Tokens tokens;
    const platform::Json line(lineOf(state.range(0), kind));
    const platform::Json words(lineOf(state.range(0), Kind::words));
    double ours = 0, beside = 0;
    for (auto _ : state) {
        state.PauseTiming();
        beside += secondsOfLabel(words, tokens);
        notch::TextMeasure::reset();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        std::string label = notch::workingLabel(line, tokens, notch::LayoutEngine::workingLabelMaxW);
        benchmark::DoNotOptimize(label);
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["vs_words"] = beside > 0 ? ours / beside : 0;
    state.SetComplexityN(state.range(0));
}

// The lengths of an ordinary line, a long one and one near the line cap.
void labelLengths(benchmark::internal::Benchmark* bench) {
    bench->Arg(1'000)->Arg(100'000)->Arg(1'800'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

} // namespace

BENCHMARK_CAPTURE(BM_WorkingLabel, words, Kind::words)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, unbroken, Kind::unbroken)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, softHyphens, Kind::softHyphens)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, zeroWidth, Kind::zeroWidth)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, mixed, Kind::mixed)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, mixedAfterHebrew, Kind::mixedAfterHebrew)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, hebrewWords, Kind::hebrewWords)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, alternating, Kind::alternating)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, isolates, Kind::isolates)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, nestedIsolates, Kind::nestedIsolates)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, firstStrongIsolates, Kind::firstStrongIsolates)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, isolatesHolding, Kind::isolatesHolding)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, isolatesHoldingMarks, Kind::isolatesHoldingMarks)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, embeddings, Kind::embeddings)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, nestedEmbeddings, Kind::nestedEmbeddings)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, embeddingsHolding, Kind::embeddingsHolding)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, embeddingsHoldingJoiners, Kind::embeddingsHoldingJoiners)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, embeddingsHoldingIsolates, Kind::embeddingsHoldingIsolates)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, embeddingsHoldingSelectors, Kind::embeddingsHoldingSelectors)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, embeddingsHoldingSelectorsInTurn, Kind::embeddingsHoldingSelectorsInTurn)->Apply(labelLengths);
BENCHMARK_CAPTURE(BM_WorkingLabel, marksAndJoiners, Kind::marksAndJoiners)->Apply(labelLengths);
