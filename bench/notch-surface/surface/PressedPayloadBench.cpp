// The payload as the user sees it, folded whenever a press is answered or the
// host's view changes under one: 500 notification rows under three pending
// answers (two dismissals found by row key, one row press) and two local queued
// lines. The fold works in the payload it is given; the one copy the surface
// makes of the host's payload to keep is the floor below. Goal: under 50 µs.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::Json;
using Kind = notch::PressAnswer::Kind;

constexpr int itemCount = 500;

Json notifPayload() {
    Json items = Json::array();
    for (int i = 0; i < itemCount; ++i) {
        Json item{{"message", "Calendar: stand-up moved to room " + std::to_string(i)}, {"at", 1'790'000'000 - i * 60}};
        // Every other row carries a host id, so both kinds of row key are made.
        if (i % 2 == 0) item["id"] = "n-" + std::to_string(i);
        items.push_back(std::move(item));
    }
    return {{"items", std::move(items)}, {"count", itemCount}, {"card", 3}};
}

void BM_PressedPayload(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    const Json payload = notifPayload();
    const auto keys = notch::Surface::notifRowKeys(payload["items"]);
    auto& press = notch::SurfaceLabAccess::press(rig.surface);
    press.pressAnswers = {{Kind::notifDismiss, 250, keys[250], "", ""},
                          {Kind::notifDismiss, 401, keys[401], "", ""},
                          {Kind::notifItem, 10, keys[10], "", ""}};
    auto& queue = notch::SurfaceLabAccess::localQueue(rig.surface);
    queue.localQueued = {{"nq-1", "first line", false, std::nullopt}, {"nq-2", "second line", false, std::nullopt}};
    std::size_t rows = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        Json given = payload;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        Json shown = rig.surface.pressedPayload(std::move(given));
        rows = shown["items"].size();
        benchmark::DoNotOptimize(shown);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        shown = Json();
        state.ResumeTiming();
    }
    // The goal is per call, so the slowest calls count, not the mean.
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[static_cast<std::size_t>(0.99 * static_cast<double>(micros.size() - 1))];
    state.counters["rows"] = static_cast<double>(rows);
}

// The floor: the same payload copied and let go, with nothing folded in; the
// surface pays it once per view, not per fold.
void BM_CopyPayload(benchmark::State& state) {
    const Json payload = notifPayload();
    for (auto _ : state) {
        Json copy = payload;
        benchmark::DoNotOptimize(copy);
    }
}

BENCHMARK(BM_PressedPayload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPayload)->Unit(benchmark::kMicrosecond);

} // namespace
