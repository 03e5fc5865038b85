/*
 * Times the road from markdown text to attributed string to laid-out lines. Inputs are built
 * before the loops, from a mixed reply, plain prose or shapes that are hard on a parser, and all
 * pass through one render helper with the same settings. Some cases time a single step, others set
 * the renderer beside cmark or beside prose of equal length and report a ratio. Those paired cases
 * time themselves, so they depend on being registered with manual time. The streamed cases change
 * their text on every iteration, as a growing reply does.
 */
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/MarkdownRenderer.h"
#include "notch-surface/wire/TextBuild.h"
#include "platform/text/TextLayout.h"

#include <benchmark/benchmark.h>
#include <cmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

using namespace notch;

namespace {

platform::AttributedString render(const std::string& text) {
    // The tokens and the font are made once, on the first call, so later iterations do not pay for
    // them.
    static const Tokens tokens;
    static const platform::Font base = tokens.uiFont(14);
    return markdownAttributed(text, tokens, base, platform::Color::white(), false, true);
}

// A reply of about 20,000 characters mixing every construct the panel sees;
// every section is numbered, so no two paragraphs are the same.
std::string mixedReply() {
    std::string text;
    // Whole sections are added until the text reaches 20,000 characters, so it nearly always
    // overshoots and is cut at the end. Nothing is random, so each call returns the same text and
    // the cases that use it can be compared.
    for (int i = 1; text.size() < 20'000; ++i) {
        std::string n = std::to_string(i);
        text += "## Step " + n +
                ": getting the build green\n"
                "The **release** build " +
                n + " failed on *two* targets; see [the log](https://ci.example.com/run/" + n +
                ") and the notes at example.com/notes/" + n +
                " for details.\n\n"
                "- Run `pnpm verify --shard " +
                n +
                "` before pushing\n"
                "- Check the `curl -s /healthz/" +
                n +
                "` output\n"
                "1. Rebuild cache " +
                n +
                "\n"
                "2. Re-run the **flaky** suite " +
                n +
                " twice\n"
                "> Keep an eye on the _memory_ graph of run " +
                n +
                " while it runs.\n"
                "```bash\npnpm verify " +
                n + "\ncurl -s /healthz | jq .status" + n +
                "\n```\n"
                "| Week | Spend |\n| --- | --- |\n| Aug " +
                n + " | 1,2" + n + " |\n| Sep " + n + " | 3,4" + n + " |\n\n";
    }
    // The cut gives an exact length and may fall inside a construct, such as a table or an open
    // code fence.
    return text.substr(0, 20'000);
}

// Repeats a 30-character phrase and cuts it to exactly n characters: n = 100 takes four copies,
// 120 characters, and drops 20. There is no line break in it, so the result is one paragraph; n =
// 0 gives an empty string.
std::string plainOfLength(std::size_t n) {
    std::string text;
    const std::string words = "plain words of ordinary prose ";
    while (text.size() < n) text += words;
    return text.substr(0, n);
}

void renderCase(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(render(text));
    // The rate counts the whole input handed in, whatever part of it the renderer goes on to use.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Takes a copy, because nth_element reorders the values. With an even count it returns the upper
// of the two middle values: 4, 1, 3, 2 gives 3. An empty list gives 0, which the caller's division
// has to guard against.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Runs `ours` and `other` in turn on every iteration, so both meet the same
// load of a shared machine. The iteration time is ours; the counter named
// `ratio` is the median of ours over the median of the other's.
template <typename Ours, typename Other>
void sideBySide(benchmark::State& state, const char* ratio, Ours ours, Other other) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> oursTimes, otherTimes;
    for (auto _ : state) {
        // Three clock readings bound the two runs, with t1 ending the first and starting the
        // second. Storing the samples comes after t2, so it counts towards neither.
        auto t0 = Clock::now();
        ours();
        auto t1 = Clock::now();
        other();
        auto t2 = Clock::now();
        double mine = std::chrono::duration<double>(t1 - t0).count();
        oursTimes.push_back(mine);
        otherTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
        // This only takes effect for a benchmark registered with UseManualTime; without it the
        // reported time would cover both runs.
        state.SetIterationTime(mine);
    }
    double theirs = median(otherTimes);
    // Medians keep a few stalled iterations from moving the figure. Medians of 3 ms and 1.5 ms
    // give a ratio of 2; a median of 0 for the other side gives 0 rather than a division by zero.
    state.counters[ratio] = theirs > 0 ? median(oursTimes) / theirs : 0;
}

// The peer a user would otherwise reach for: cmark parsing the same text to HTML.
void cmarkToHtml(const std::string& text) {
    // cmark allocates the HTML and leaves it to the caller, so it is freed on each call; skipping
    // that would leak a whole document per iteration. The release is part of the time measured for
    // cmark.
    char* html = cmark_markdown_to_html(text.data(), text.size(), CMARK_OPT_DEFAULT);
    benchmark::DoNotOptimize(html);
    std::free(html);
}

void versusCmark(benchmark::State& state, const std::string& text) {
    sideBySide(
        state, "x_cmark", [&] { benchmark::DoNotOptimize(render(text)); }, [&] { cmarkToHtml(text); });
    // Under manual time the rate is worked out from our runs alone, so cmark's share does not
    // lower it.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// An adversarial shape against plain prose of the same length.
void versusPlain(benchmark::State& state, const std::string& text) {
    // The prose is built once, before the loop, and has exactly the length of the shape. A ratio
    // near 1 then means that the shape costs no more per character than ordinary text.
    std::string plain = plainOfLength(text.size());
    sideBySide(
        state, "x_plain", [&] { benchmark::DoNotOptimize(render(text)); }, [&] { benchmark::DoNotOptimize(render(plain)); });
}

void BM_RenderMixed20k(benchmark::State& state) { versusCmark(state, mixedReply()); }
// The same length as the mixed reply but without markup, so the two cases together show what the
// markup adds.
void BM_RenderPlain20k(benchmark::State& state) { versusCmark(state, plainOfLength(20'000)); }
void BM_CmarkMixed20k(benchmark::State& state) {
    std::string text = mixedReply();
    for (auto _ : state) cmarkToHtml(text);
}

// Rendering happens once, outside the loop. The text and the width stay the same, so lines may
// come from the cache that the cold case below avoids.
void BM_LayoutMixed20kIn360(benchmark::State& state) {
    auto rendered = render(mixedReply());
    for (auto _ : state) {
        platform::TextLayout layout(rendered, 360);
        benchmark::DoNotOptimize(layout.height());
    }
}

// One word longer than many lines, broken inside the word line after line;
// a new width each time, so no line is cached.
void BM_LayoutOneWordIn360(benchmark::State& state) {
    auto rendered = render(std::string(static_cast<std::size_t>(state.range(0)), 'a'));
    double nudge = 0;
    for (auto _ : state) {
        // The steps add up to almost nothing, 360.001 after 10,000 iterations, so the width is new
        // each time while the amount of work stays practically the same.
        nudge += 1e-7;
        platform::TextLayout layout(rendered, 360 + nudge);
        benchmark::DoNotOptimize(layout.height());
    }
}

// Every paragraph misses the line cache: a width that differs each time.
void BM_LayoutMixed20kIn360Cold(benchmark::State& state) {
    auto rendered = render(mixedReply());
    double nudge = 0;
    for (auto _ : state) {
        nudge += 1e-7;
        platform::TextLayout layout(rendered, 360 + nudge);
        benchmark::DoNotOptimize(layout.height());
    }
}

// The road of a streamed delta: a few characters more, rendered and laid out again.
void BM_StreamedDeltaRenderAndLayout(benchmark::State& state) {
    std::string text = mixedReply().substr(0, 19'000);
    for (auto _ : state) {
        text += "more words ";
        // Each delta is 11 characters, so the text grows from 19,000 to 19,990 in 90 iterations;
        // the 91st would make it 20,001 and cuts it back to 19,000. The length stays within a
        // narrow band, and the cost per iteration does not depend on how many run.
        if (text.size() > 20'000) text.resize(19'000);
        auto rendered = render(text);
        platform::TextLayout layout(rendered, 360);
        benchmark::DoNotOptimize(layout.height());
    }
}

// The worst road: a reply of one paragraph that grows to 20,000 characters.
void BM_StreamedSingleParagraph(benchmark::State& state) {
    std::string text = plainOfLength(19'000);
    int word = 0;
    for (auto _ : state) {
        // The counter runs on when the text is cut back, so the words added in the next round
        // differ from those of the round before.
        text += "word" + std::to_string(word++) + " ";
        if (text.size() > 20'000) text.resize(19'000);
        auto rendered = render(text);
        platform::TextLayout layout(rendered, 360);
        benchmark::DoNotOptimize(layout.height());
    }
}

void BM_MeasureMixed20kIn360(benchmark::State& state) {
    auto rendered = render(mixedReply());
    // The same text and width as the layout case, but through measuredHeight instead of a
    // TextLayout built here.
    for (auto _ : state) benchmark::DoNotOptimize(measuredHeight(rendered, 360));
}

// Adversarial inputs next to plain text of the same length (the cap of
// 40,000 characters applies to both).
void BM_Brackets(benchmark::State& state) { renderCase(state, std::string(50'000, '[') + "a" + std::string(50'000, ']')); }
// Each of these prose cases must keep the length of the shape it stands beside: 50,000 + 1 +
// 50,000 is 100,001.
void BM_PlainOfBracketsLength(benchmark::State& state) { renderCase(state, plainOfLength(100'001)); }
void BM_Stars(benchmark::State& state) { renderCase(state, std::string(50'000, '*')); }
void BM_PlainOfStarsLength(benchmark::State& state) { renderCase(state, plainOfLength(50'000)); }
void BM_NestedQuotes(benchmark::State& state) {
    std::string text;
    // 10,000 markers of two characters and the word after them make 20,004, the length of the
    // prose case below.
    for (int i = 0; i < 10'000; ++i) text += "> ";
    renderCase(state, text + "deep");
}
void BM_PlainOfQuotesLength(benchmark::State& state) { renderCase(state, plainOfLength(20'004)); }
void BM_Backticks(benchmark::State& state) { renderCase(state, "x" + std::string(20'000, '`')); }
void BM_PlainOfBackticksLength(benchmark::State& state) { renderCase(state, plainOfLength(20'001)); }
void BM_DanglingLinks(benchmark::State& state) {
    std::string text;
    // 5,000 pieces of four characters make 20,000, the same length as BM_RenderPlain20k.
    for (int i = 0; i < 5'000; ++i) text += "[a](";
    renderCase(state, text);
}
void BM_UnclosedEmphasis(benchmark::State& state) {
    std::string text;
    // Each marker follows a space or the start and stands before a letter, so under the CommonMark
    // rules it can open emphasis but not close it, and the openers pile up.
    for (int i = 0; i < 3'500; ++i) text += "*a _b ";
    renderCase(state, text);
}

// Shapes that stay under the 40,000-character cap, each beside plain prose of
// its length: runs of closers behind a link candidate, unmatched brackets, and
// links that never close.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}
void BM_ShapeBracketsUnderCap(benchmark::State& state) {
    // 19,999 + 1 + 20,000 is exactly 40,000. The counts in the cases below are chosen the same way
    // and land between 39,996 and 40,000, so changing a piece means working out its count again.
    versusPlain(state, std::string(19'999, '[') + "a" + std::string(20'000, ']'));
}
void BM_ShapeHostThenClosers(benchmark::State& state) { versusPlain(state, "x.com/" + std::string(39'994, ')')); }
// The host takes 6 characters and 13,331 pieces of three take 39,993, which makes 39,999; one more
// piece would pass the cap.
void BM_ShapeHostThenClosersAndStops(benchmark::State& state) { versusPlain(state, "x.com/" + repeated(").]", 13'331)); }
void BM_ShapeOpenersThenHost(benchmark::State& state) { versusPlain(state, std::string(39'995, '(') + "x.com"); }
void BM_ShapeDanglingLinks(benchmark::State& state) { versusPlain(state, repeated("[a](", 10'000)); }
void BM_ShapeLinkLabels(benchmark::State& state) { versusPlain(state, repeated("[a]", 13'333)); }
void BM_ShapeStars(benchmark::State& state) { versusPlain(state, std::string(40'000, '*')); }
void BM_ShapeUnclosedEmphasis(benchmark::State& state) { versusPlain(state, repeated("*a _b ", 6'666)); }
void BM_ShapeBackticks(benchmark::State& state) { versusPlain(state, "x" + std::string(39'999, '`')); }
// Two characters times 19,998, plus the four of the last word, is 40,000.
void BM_ShapeNestedQuotes(benchmark::State& state) { versusPlain(state, repeated("> ", 19'998) + "deep"); }

} // namespace

// Manual time belongs to the cases that go through sideBySide. BM_CmarkMixed20k sets no iteration
// time of its own, so it is registered without it.
BENCHMARK(BM_RenderMixed20k)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_RenderPlain20k)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CmarkMixed20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutMixed20kIn360)->Unit(benchmark::kMillisecond);
// The second word is four times as long as the first: a time that also grows about fourfold means
// linear cost, while sixteenfold would mean quadratic.
BENCHMARK(BM_LayoutOneWordIn360)->Arg(5'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutMixed20kIn360Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedDeltaRenderAndLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedSingleParagraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureMixed20kIn360)->Unit(benchmark::kMillisecond);
// From here to BM_UnclosedEmphasis no ratio is reported, so a shape is judged by reading its time
// beside that of its prose case.
BENCHMARK(BM_Brackets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOfBracketsLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOfStarsLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedQuotes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOfQuotesLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Backticks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainOfBackticksLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DanglingLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnclosedEmphasis)->Unit(benchmark::kMillisecond);
// These report x_plain, and their time is that of the shape alone, without the prose run beside
// it.
BENCHMARK(BM_ShapeBracketsUnderCap)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ShapeHostThenClosers)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ShapeHostThenClosersAndStops)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ShapeOpenersThenHost)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ShapeDanglingLinks)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ShapeLinkLabels)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ShapeStars)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ShapeUnclosedEmphasis)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ShapeBackticks)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ShapeNestedQuotes)->Unit(benchmark::kMillisecond)->UseManualTime();
