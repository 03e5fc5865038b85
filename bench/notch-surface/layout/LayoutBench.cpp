/*
 * Times `LayoutEngine::compute` for one surface state and payload per benchmark, and beside it the
 * notch outline path and the wrapping of a long paragraph. The layout cases hand a state, a
 * payload and at times a design to `run`, which lays them out on one fixed screen, so their times
 * differ by state, payload and design alone. The paragraph case keeps its own clock, since it
 * compares two passes inside each iteration.
 */
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/NotchShape.h"
#include "notch-surface/layout/TextMeasure.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using notch::SurfaceState;
using platform::Json;

// The notch sits in the middle of the screen: (1512 - 200) / 2 = 656, so a change of either width
// must move `notchX` too.
notch::Geometry screen() {
    notch::Geometry g;
    g.screen = {0, 0, 1512, 982};
    g.notchX = 656;
    g.notchWidth = 200;
    g.notchHeight = 32;
    return g;
}

notch::Tokens tokens(notch::SurfaceDesign design) {
    notch::Tokens t;
    t.design = design;
    return t;
}

Json context() { return {{"notifContext", {{{"text", "Ann: are we still on for three?"}}, {{"text", "Me: yes"}}}}}; }

// One `compute` per iteration; the first, untimed call fills the text memo.
void run(benchmark::State& state, SurfaceState surfaceState, const Json& payload,
         notch::SurfaceDesign design = notch::SurfaceDesign::classic) {
    auto geo = screen();
    auto t = tokens(design);
    // The arguments must stay the same as in the timed call below, or the loop would meet text
    // that this call has not measured.
    auto warm = notch::LayoutEngine::compute(geo, surfaceState, payload, "", false, t, 320.0, false);
    benchmark::DoNotOptimize(warm);
    for (auto _ : state) {
        auto layout = notch::LayoutEngine::compute(geo, surfaceState, payload, "", false, t, 320.0, false);
        benchmark::DoNotOptimize(layout);
    }
}

void BM_Dormant(benchmark::State& s) { run(s, SurfaceState::dormant, Json::object()); }
void BM_Hint(benchmark::State& s) { run(s, SurfaceState::hint, {{"hotkeyGlyph", "\u2325Space"}}); }
void BM_Listening(benchmark::State& s) { run(s, SurfaceState::listening, context()); }
void BM_Thinking(benchmark::State& s) { run(s, SurfaceState::thinking, {{"workingLine", "Reading your calendar for tomorrow"}}); }
void BM_ThinkingQueued(benchmark::State& s) {
    // Three queued rows of different lengths, of which only the first carries `inTurn`.
    Json payload = {{"workingLine", "Drafting the reply"},
                    {"queued",
                     {{{"id", "a"}, {"text", "and add Ann too"}, {"inTurn", true}},
                      {{"id", "b"}, {"text", "also check whether the room is free on Friday afternoon"}},
                      {{"id", "c"}, {"text", "thanks"}}}}};
    run(s, SurfaceState::thinking, payload);
}
void BM_Error(benchmark::State& s) {
    run(s, SurfaceState::error,
        {{"message", "The assistant could not reach the network. Check your connection."},
         {"chips", {"report.pdf", "notes.txt"}},
         {"retryable", true},
         {"needsAuth", true},
         {"typeRow", true},
         {"mic", true}});
}
void BM_Notice(benchmark::State& s) { run(s, SurfaceState::notice, {{"message", "Drop to attach"}, {"dropActions", true}}); }
void BM_NotifCard(benchmark::State& s) {
    run(s, SurfaceState::notif,
        {{"who", "Ann"}, {"message", "Standup moved to 10:30, same room"}, {"meta", "now"}, {"link", "https://meet.example/x"}});
}
void BM_NotifList(benchmark::State& s) {
    Json items = Json::array();
    // The twelve rows are alike, so the case weighs the number of rows rather than the variety of
    // text; `count` agrees with the array's size.
    for (int i = 0; i < 12; ++i) items.push_back({{"who", "x"}});
    run(s, SurfaceState::notif, {{"items", items}, {"count", 12}});
}
void BM_NotifSliver(benchmark::State& s) { run(s, SurfaceState::notif, {{"count", 3}}); }
void BM_CompanionHover(benchmark::State& s) {
    run(s, SurfaceState::hint, {{"companion", {{"mode", "hover"}, {"tip", true}}}}, notch::SurfaceDesign::companion);
}
void BM_CompanionLive(benchmark::State& s) {
    Json live = {{"phase", "speaking"},
                 {"typing", true},
                 {"caption", "so the plan for Friday is settled then"},
                 {"cards", {{{"title", "Booked the room"}, {"sub", "Friday 3 pm"}, {"action", "Undo"}}}}};
    // The state stays dormant here; what sets this case apart from `BM_Dormant` is the live
    // payload and the companion design.
    run(s, SurfaceState::dormant, {{"companion", {{"live", live}}}}, notch::SurfaceDesign::companion);
}
void BM_NotchOutline(benchmark::State& s) {
    for (auto _ : s) {
        // Both rectangles are centred on the 250.0 passed between them: 100 + 300 / 2 and 150 +
        // 200 / 2.
        auto path = notch::notchShapePath({100, 0, 300, 66}, 10, 16, 250.0, 6, platform::Rect{150, 0, 200, 32});
        benchmark::DoNotOptimize(path);
    }
}

// One paragraph of distinct words, new in each iteration, wrapped at 300 and
// then wrapped again, the surface's memo emptied before each: the second pass
// finds the widths of its words, so "again_vs_first" is well below 1, and the
// paragraphs of the iterations before, still in the word table, make it no
// dearer.
std::string distinctWords(long count, long salt) {
    std::string text;
    for (long i = 0; i < count; ++i) {
        // Each salt takes its own block of `count` numbers, so two salts share no number. The
        // number is written in base 26, lowest digit first: 27 gives "bbaaaa". Six letters hold
        // 26^6 = 308,915,776 words, so at 60,000 words a paragraph they repeat only after more
        // than 5,000 salts.
        long number = salt * count + i;
        for (int letter = 0; letter < 6; ++letter, number /= 26) text += static_cast<char>('a' + number % 26);
        text += ' ';
    }
    return text;
}

double secondsToWrap(const std::string& text, const platform::Font& font) {
    // The memo is emptied before the clock starts, so the cost of emptying it is not counted.
    notch::TextMeasure::reset();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(notch::TextMeasure::wrappedHeight(text, font, 300));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ParagraphWrappedAgain(benchmark::State& s) {
    const platform::Font font = notch::Tokens().interFont(14);
    double first = 0, again = 0;
    long salt = 0;
    for (auto _ : s) {
        // Building the text is kept out of the benchmark's own time, which then covers both passes
        // together.
        s.PauseTiming();
        const std::string text = distinctWords(s.range(0), salt++);
        s.ResumeTiming();
        // The order matters: this pass meets the words first, and the next one wraps the very same
        // text.
        first += secondsToWrap(text, font);
        again += secondsToWrap(text, font);
    }
    // The sums are in seconds over the whole run; `kAvgIterations` divides them by the iterations,
    // which leaves milliseconds per pass.
    s.counters["first_ms"] = benchmark::Counter(1000 * first, benchmark::Counter::kAvgIterations);
    s.counters["again_ms"] = benchmark::Counter(1000 * again, benchmark::Counter::kAvgIterations);
    // A ratio of the two totals, so 0.25 would mean that the second pass took a quarter of the
    // time; it is 0 when nothing was timed.
    s.counters["again_vs_first"] = first > 0 ? again / first : 0;
}

BENCHMARK(BM_Dormant);
BENCHMARK(BM_Hint);
BENCHMARK(BM_Listening);
BENCHMARK(BM_Thinking);
BENCHMARK(BM_ThinkingQueued);
BENCHMARK(BM_Error);
BENCHMARK(BM_Notice);
BENCHMARK(BM_NotifCard);
BENCHMARK(BM_NotifList);
BENCHMARK(BM_NotifSliver);
BENCHMARK(BM_CompanionHover);
BENCHMARK(BM_CompanionLive);
BENCHMARK(BM_NotchOutline);
// 60,000 words of six letters and a space make a paragraph of 420,000 bytes.
BENCHMARK(BM_ParagraphWrappedAgain)->Arg(60'000)->Unit(benchmark::kMillisecond);

} // namespace
