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

// A reply of about 20,000 characters mixing every construct the panel sees.
std::string mixedReply()
{
    const std::string section = "## Getting the build green\n"
                                "The **release** build failed on *two* targets; see [the log](https://ci.example.com/run/42) "
                                "and the notes at example.com/notes for details.\n\n"
                                "- Run `pnpm verify` before pushing\n"
                                "- Check the `curl -s /healthz` output\n"
                                "1. Rebuild the cache\n"
                                "2. Re-run the **flaky** suite\n"
                                "> Keep an eye on the _memory_ graph while it runs.\n"
                                "```bash\npnpm verify\ncurl -s /healthz | jq .status\n```\n"
                                "| Week | Spend |\n| --- | --- |\n| Aug 4 | 1,240 |\n| Aug 11 | 3,480 |\n\n";
    std::string text;
    while (text.size() < 20'000) text += section;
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
