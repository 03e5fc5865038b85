// The residency pass after a 200-pt scroll of a 100,000-row thread. It runs
// on every scroll step, so the goal is under 1 ms.
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FlippedView.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Rect;

// Rows start 60 pt apart, so the history alone is 6,000,000 pt tall.
constexpr int rowCount = 100'000;
constexpr double rowHeight = 60;

// The rows are planted straight into the snapshot's layout, with no view message and no text to
// measure, so the loop times scrolling over known frames. The scroll view is made here too, and
// handed to the reader before it is watched.
void BM_ResidencyAfterScroll(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    auto& surface = rig.surface;
    surface.handle(platform::Json::parse(R"({"t":"geometry","notchHeight":37})"));
    auto rows = std::make_shared<std::vector<notch::ThreadRow>>();
    rows->reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
        // Row i starts at i * 60 and is 52 pt high, which leaves a gap of 8 pt: row 1 is
        // hist.1.vesk and spans 60 to 112.
        rows->push_back({"hist." + std::to_string(i) + (i % 2 ? ".vesk" : ".user"),
                         {0, i * rowHeight, 300, rowHeight - 8},
                         i % 2 ? "vesk" : "user",
                         "row " + std::to_string(i),
                         {}});
    }
    notch::SurfaceLabAccess::snapshot(surface).layout.threadRows =
        notch::ThreadRows({{rows, rows->size()}}, {{"live.vesk", {0, rowCount * rowHeight, 300, 40}, "vesk", "", {}}});
    auto scroll = std::make_shared<platform::ScrollView>(Rect{0, 0, 300, 400});
    // The document ends where the live row ends, at 6,000,000 + 40.
    scroll->setDocumentView(std::make_shared<notch::FlippedView>(Rect{0, 0, 300, rowCount * rowHeight + 40}));
    notch::SurfaceLabAccess::reader(surface).threadScroll = scroll;
    surface.watchThreadScroll(*scroll);
    // Halfway down, at row 50,000, there are plenty of rows on both sides of the visible area.
    const double middle = rowCount * rowHeight / 2;
    surface.scrollThread(middle);
    bool down = true;
    // Going back and forth between 3,000,000 and 3,000,200 makes each iteration a real move of a
    // little over three rows, and the position never drifts to an end of the thread, however many
    // iterations run.
    for (auto _ : state) {
        // Each step scrolls 200 pt; the clip view's observer runs the pass.
        surface.scrollThread(down ? middle + 200 : middle);
        down = !down;
    }
    state.counters["resident"] = static_cast<double>(surface.reader().threadRowViews.size());
}

BENCHMARK(BM_ResidencyAfterScroll)->Unit(benchmark::kMicrosecond);

} // namespace

// A rebuild of the reply state whose thread holds 1,000 history rows: the
// container, the rows near the view, the transcript and the live answer.
// The goal is under 4 ms.
void BM_ReplyRebuildThousandRows(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    auto& surface = rig.surface;
    surface.handle(platform::Json::parse(R"({"t":"geometry","notchHeight":37})"));
    platform::Json history = platform::Json::array();
    for (int i = 0; i < 1'000; ++i) {
        const std::string n = std::to_string(i);
        // The meeting rows fall on 25, 75 and so on up to 975, all odd, so they take the place of
        // answers: 500 questions, 480 answers and 20 meetings.
        if (i % 50 == 25) {
            history.push_back({{"who", "meeting"}, {"text", "Planning " + n}, {"join", true}, {"meta", "10:00"}});
        } else if (i % 2 == 0) {
            history.push_back({{"who", "user"}, {"text", "Question " + n + ", asked plainly?"}, {"id", "u" + n}});
        } else {
            history.push_back(
                {{"who", "vesk"},
                 {"text", "Answer " + n + " with **bold** words, `code` and a link to https://example.com/" + n + "."}});
        }
    }
    platform::Json view = {{"t", "view"},
                           {"epoch", 1},
                           {"turnId", "t1"},
                           {"seq", 1},
                           {"state", "reply"},
                           {"payload",
                            {{"history", history},
                             {"transcript", "And the next one?"},
                             {"replyText", "A reply with **markdown** and https://example.com/reply in it."}}}};
    surface.handle(view);
    // Read back, so the history shows as a thread.
    notch::SurfaceLabAccess::pointer(surface).scrolledBack = true;
    // The flag is set after the first view, so the same view goes in again under the next seq to
    // be laid out with it.
    view["seq"] = 2;
    surface.handle(view);
    // Without a thread the loop would time a different rebuild and still report a figure, so the
    // run is marked as failed instead.
    if (!surface.snapshot().layout.has("threadScroll")) {
        state.SkipWithError("the layout shows no thread");
        return;
    }
    // The layout is already in place, so only the control rebuild is timed.
    for (auto _ : state) surface.rebuildControls();
    state.counters["rows"] = static_cast<double>(surface.snapshot().layout.threadRows.size());
    state.counters["built"] = static_cast<double>(surface.reader().threadRowViews.size());
}

BENCHMARK(BM_ReplyRebuildThousandRows)->Unit(benchmark::kMillisecond);
