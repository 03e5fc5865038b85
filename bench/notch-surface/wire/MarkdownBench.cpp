#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/MarkdownRenderer.h"
#include "notch-surface/wire/TextBuild.h"
#include "platform/text/TextLayout.h"

#include <benchmark/benchmark.h>

using namespace notch;

namespace {

platform::AttributedString render(const std::string& text)
{
    static const Tokens tokens;
    static const platform::Font base = tokens.uiFont(14);
    return markdownAttributed(text, tokens, base, platform::Color::white(), false, true);
}

// A reply of about 20,000 characters mixing every construct the panel sees;
// every section is numbered, so no two paragraphs are the same.
std::string mixedReply()
{
    std::string text;
    for (int i = 1; text.size() < 20'000; ++i) {
        std::string n = std::to_string(i);
        text += "## Step " + n + ": getting the build green\n"
                "The **release** build " + n + " failed on *two* targets; see [the log](https://ci.example.com/run/" + n
            + ") and the notes at example.com/notes/" + n + " for details.\n\n"
                "- Run `pnpm verify --shard " + n + "` before pushing\n"
                "- Check the `curl -s /healthz/" + n + "` output\n"
                "1. Rebuild cache " + n + "\n"
                "2. Re-run the **flaky** suite " + n + " twice\n"
                "> Keep an eye on the _memory_ graph of run " + n + " while it runs.\n"
                "```bash\npnpm verify " + n + "\ncurl -s /healthz | jq .status" + n + "\n```\n"
                "| Week | Spend |\n| --- | --- |\n| Aug " + n + " | 1,2" + n + " |\n| Sep " + n + " | 3,4" + n + " |\n\n";
    }
    return text.substr(0, 20'000);
}

std::string plainOfLength(std::size_t n)
{
    std::string text;
    const std::string words = "plain words of ordinary prose ";
    while (text.size() < n) text += words;
    return text.substr(0, n);
}

void renderCase(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) benchmark::DoNotOptimize(render(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_RenderMixed20k(benchmark::State& state) { renderCase(state, mixedReply()); }
void BM_RenderPlain20k(benchmark::State& state) { renderCase(state, plainOfLength(20'000)); }

void BM_LayoutMixed20kIn360(benchmark::State& state)
{
    auto rendered = render(mixedReply());
    for (auto _ : state) {
        platform::TextLayout layout(rendered, 360);
        benchmark::DoNotOptimize(layout.height());
    }
}

// Every paragraph misses the line cache: a width that differs each time.
void BM_LayoutMixed20kIn360Cold(benchmark::State& state)
{
    auto rendered = render(mixedReply());
    double nudge = 0;
    for (auto _ : state) {
        nudge += 1e-7;
        platform::TextLayout layout(rendered, 360 + nudge);
        benchmark::DoNotOptimize(layout.height());
    }
}

// The road of a streamed delta: a few characters more, rendered and laid out again.
void BM_StreamedDeltaRenderAndLayout(benchmark::State& state)
{
    std::string text = mixedReply().substr(0, 19'000);
    for (auto _ : state) {
        text += "more words ";
        if (text.size() > 20'000) text.resize(19'000);
        auto rendered = render(text);
        platform::TextLayout layout(rendered, 360);
        benchmark::DoNotOptimize(layout.height());
    }
}

// The worst road: a reply of one paragraph that grows to 20,000 characters.
void BM_StreamedSingleParagraph(benchmark::State& state)
{
    std::string text = plainOfLength(19'000);
    int word = 0;
    for (auto _ : state) {
        text += "word" + std::to_string(word++) + " ";
        if (text.size() > 20'000) text.resize(19'000);
        auto rendered = render(text);
        platform::TextLayout layout(rendered, 360);
        benchmark::DoNotOptimize(layout.height());
    }
}

void BM_MeasureMixed20kIn360(benchmark::State& state)
{
    auto rendered = render(mixedReply());
    for (auto _ : state) benchmark::DoNotOptimize(measuredHeight(rendered, 360));
}

// Adversarial inputs next to plain text of the same length (the cap of
// 40,000 characters applies to both).
void BM_Brackets(benchmark::State& state)
{
    renderCase(state, std::string(50'000, '[') + "a" + std::string(50'000, ']'));
}
void BM_PlainOfBracketsLength(benchmark::State& state) { renderCase(state, plainOfLength(100'001)); }
void BM_Stars(benchmark::State& state) { renderCase(state, std::string(50'000, '*')); }
void BM_PlainOfStarsLength(benchmark::State& state) { renderCase(state, plainOfLength(50'000)); }
void BM_NestedQuotes(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 10'000; ++i) text += "> ";
    renderCase(state, text + "deep");
}
void BM_PlainOfQuotesLength(benchmark::State& state) { renderCase(state, plainOfLength(20'004)); }
void BM_Backticks(benchmark::State& state) { renderCase(state, "x" + std::string(20'000, '`')); }
void BM_PlainOfBackticksLength(benchmark::State& state) { renderCase(state, plainOfLength(20'001)); }
void BM_DanglingLinks(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 5'000; ++i) text += "[a](";
    renderCase(state, text);
}
void BM_UnclosedEmphasis(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 3'500; ++i) text += "*a _b ";
    renderCase(state, text);
}

} // namespace

BENCHMARK(BM_RenderMixed20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPlain20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutMixed20kIn360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutMixed20kIn360Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedDeltaRenderAndLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedSingleParagraph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureMixed20kIn360)->Unit(benchmark::kMillisecond);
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
