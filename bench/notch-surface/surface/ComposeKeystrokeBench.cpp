// A keystroke into the compose field as the user feels it: the change report
// and draft publication, the line-count check that measures the whole text on
// the next turn, and the caret kept in view; and the keystroke that takes the
// field from three lines to four, which lays out again and moves the compose
// cluster in place. The host has restored a draft session first, so every
// keystroke publishes the whole draft, as it does in use. Goals: a keystroke
// into the field p99 under 2 ms; one that grows the row p99 under 8.3 ms, one
// 120-fps frame.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::Json;
using Clock = std::chrono::steady_clock;

void standWithRow(notch::testing::SurfaceRig& rig) {
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    rig.surface.handle({{"t", "view"},
                        {"epoch", 1},
                        {"turnId", "bench"},
                        {"seq", 1},
                        {"state", "reply"},
                        {"payload",
                         {{"replyText", "The meeting moved to Thursday."},
                          {"typeRow", true},
                          {"mic", true},
                          {"history", {{{"who", "user"}, {"text", "Move my meeting"}}}}}}});
    // Drafts are published only within a session the host has named.
    rig.surface.handle(Json::parse(R"({"t":"composeDraftRestore","sessionId":"bench","text":"","epoch":1})"));
}

// Counts the drafts the surface publishes while it lives.
struct PublishedDrafts {
    int count = 0;
    PublishedDrafts() {
        notch::emitTap = [this](const Json& object) { count += object.value("t", "") == "composeDraftChanged"; };
    }
    ~PublishedDrafts() { notch::emitTap = nullptr; }
};

// Words of five units, as typed text is.
std::string words(std::size_t units) {
    std::string text;
    while (text.size() + 5 <= units) text += "word ";
    return text + std::string(units - text.size(), 'x');
}

// Each timed stretch on its own, so the percentiles are of single keystrokes.
void reportPercentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
}

// The normal run's compose field on a standing row; none skips the benchmark.
notch::ComposeTextView* standingField(benchmark::State& state, notch::testing::SurfaceRig& rig) {
    notch::runMode = notch::RunMode::normal;
    standWithRow(rig);
    auto* field = rig.surface.composeField();
    if (!field) state.SkipWithError("no compose field");
    return field;
}

void BM_KeystrokeInto3999(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    auto* field = standingField(state, rig);
    if (!field) return;
    field->setSelectedRange({0, 0});
    field->insertText(words(3'999));
    rig.loop.runUntilIdle();
    PublishedDrafts published;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        field->insertText("x");
        rig.loop.runUntilIdle();
        rig.surface.revealComposeCaret();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        field->doCommand("deleteBackward:");
        rig.loop.runUntilIdle();
        state.ResumeTiming();
    }
    // Two a round: the keystroke's and the undone keystroke's.
    if (!ms.empty()) state.counters["published_per_key"] = published.count / (2.0 * static_cast<double>(ms.size()));
    state.counters["rows"] = rig.surface.compose().composeRows;
    state.counters["units"] = static_cast<double>(field->length());
    reportPercentiles(state, ms);
}

void BM_ThreeToFourLines(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    auto* field = standingField(state, rig);
    if (!field) return;
    field->insertText("one\ntwo\nthree");
    rig.loop.runUntilIdle();
    rig.advance(2);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        field->insertText("\n");
        rig.loop.runUntilIdle();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.PauseTiming();
        if (rig.surface.compose().composeRows != 4) state.SkipWithError("the row did not grow to four lines");
        field->doCommand("deleteBackward:");
        rig.loop.runUntilIdle();
        rig.advance(2);
        state.ResumeTiming();
    }
    reportPercentiles(state, ms);
}

BENCHMARK(BM_KeystrokeInto3999)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_ThreeToFourLines)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
