// The thread's selection and copy: a selection from the first to the last row
// of a 100,000-row thread (only the first row is measured; goal under 1 ms),
// and Command-C over a 4,000-row selection of rows without views, each
// rendered once with one typography (goal under 50 ms).
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "platform/ui/Pasteboard.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using notch::Surface;
using notch::SurfaceLabAccess;

// `count` history rows, alternating the user's lines and markdown answers.
void standRows(Surface& surface, int count) {
    auto rows = std::make_shared<std::vector<notch::ThreadRow>>();
    rows->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool user = i % 2 == 0;
        rows->push_back(
            {"hist." + std::to_string(i) + (user ? ".user" : ".vesk"),
             {0, i * 60.0, 300, 52},
             user ? "user" : "vesk",
             user ? "Question " + std::to_string(i) : "An **answer** with `code` and a few words, " + std::to_string(i),
             {}});
    }
    auto& snapshot = SurfaceLabAccess::snapshot(surface);
    snapshot.state = notch::SurfaceState::reply;
    snapshot.layout.threadRows = notch::ThreadRows({{rows, rows->size()}}, {});
}

void BM_SelectionAcrossHundredThousandRows(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    auto& surface = rig.surface;
    surface.handle(platform::Json::parse(R"({"t":"geometry","notchHeight":37})"));
    standRows(surface, 100'000);
    for (auto _ : state) {
        surface.applyThreadSelection({0, 3}, {99'999, 5});
        benchmark::DoNotOptimize(&surface.thread().threadSelection);
    }
    state.counters["rows"] = static_cast<double>(surface.thread().threadSelection.rows().size());
}
BENCHMARK(BM_SelectionAcrossHundredThousandRows)->Unit(benchmark::kMicrosecond);

// The rule alone over the same rows, without painting or freezing.
void BM_SelectionRuleAcrossHundredThousandRows(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    standRows(rig.surface, 100'000);
    const auto& rows = rig.surface.snapshot().layout.threadRows;
    for (auto _ : state) {
        auto out = Surface::rowSelections(
            rows.size(), [&rows](std::size_t i) -> const std::string& { return rows[i].key; },
            [&rows](std::size_t i) { return Surface::threadRowIsSelectable(rows[i].key); },
            [](std::size_t) { return std::size_t{20}; }, {0, 3}, {99'999, 5});
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SelectionRuleAcrossHundredThousandRows)->Unit(benchmark::kMicrosecond);

void BM_ThreadCopyFourThousandRows(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    auto& surface = rig.surface;
    surface.handle(platform::Json::parse(R"({"t":"geometry","notchHeight":37})"));
    standRows(surface, 4'000);
    std::vector<Surface::RowSelection> all;
    for (const auto& row : surface.snapshot().layout.threadRows) all.push_back(Surface::RowSelection::wholeRow(row.key));
    SurfaceLabAccess::thread(surface).threadSelection = all;
    // The focus is on a thread row, as Command-C finds it.
    auto row = std::make_shared<notch::FirstMouseTextView>(platform::Rect{0, 0, 100, 20});
    row->inThread = true;
    SurfaceLabAccess::content(surface).addSubview(row);
    SurfaceLabAccess::window(surface).allowKey = true;
    SurfaceLabAccess::window(surface).makeFirstResponder(row.get());
    bool copied = true;
    for (auto _ : state) copied = surface.copyThreadSelection() && copied;
    if (!copied) state.SkipWithError("the copy declined");
    state.counters["bytes"] = static_cast<double>(platform::Pasteboard::general().string().value_or("").size());
}
BENCHMARK(BM_ThreadCopyFourThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
