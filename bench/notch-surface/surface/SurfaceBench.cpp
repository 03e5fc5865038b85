// One view message through relayout and the control rebuild, and one frame of
// the shape spring (step, push, outline, mask). Goals: a view under 1 ms (a long
// reply 2 ms), a frame under 50 µs; both well inside one 120 fps frame (8.3 ms).
#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using platform::Json;

Json viewMessage(int seq, const char* state, const Json& payload) {
    return {{"t", "view"}, {"epoch", 1}, {"turnId", "bench"}, {"seq", seq}, {"state", state}, {"payload", payload}};
}

Json payloadOf(const std::string& kind) {
    if (kind == "thinking") return {{"workingLine", "Reading your calendar"}};
    if (kind == "reply") {
        std::string text;
        while (text.size() < 2000) text += "The meeting moved to Thursday at ten, and the room is booked for an hour. ";
        text.resize(2000);
        return {{"replyText", text}};
    }
    return Json::object();
}

const char* stateOf(const std::string& kind) { return kind == "hint" ? "hint" : kind.c_str(); }

// Alternates between the state and the dormant rest, so every view is a real move.
void BM_ViewThroughRelayout(benchmark::State& state, std::string kind) {
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    auto payload = payloadOf(kind);
    int seq = 0;
    for (auto _ : state) {
        rig.surface.handle(viewMessage(++seq, stateOf(kind), payload));
        state.PauseTiming();
        rig.surface.handle(viewMessage(++seq, "dormant", Json::object()));
        state.ResumeTiming();
    }
}

// One frame in the middle of a move into the state.
void BM_SpringFrame(benchmark::State& state, std::string kind) {
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"config","tokens":{"material":"darkGlass","reducedTransparency":false}})"));
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    rig.surface.handle(viewMessage(1, stateOf(kind), payloadOf(kind)));
    auto& spring = notch::SurfaceLabAccess::spring(rig.surface);
    const auto target = spring.target;
    for (auto _ : state) {
        state.PauseTiming();
        spring.cur = {target[0] + 40, target[1] - 80, target[2] / 2, target[3], target[4]};
        spring.vel = {};
        rig.surface.startSpring();
        state.ResumeTiming();
        rig.surface.stepSpring(1.0 / 120.0);
    }
}

// A scrolled reply over a history of 100,000 rows, every row of every kind.
Json longHistoryPayload(const std::string& reply) {
    Json history = Json::array();
    for (int i = 0; i < 100'000; ++i) {
        std::string n = std::to_string(i);
        if (i % 10 == 8)
            history.push_back({{"who", "meeting"}, {"text", "Review " + n}, {"meta", "10:00"}, {"join", true}});
        else if (i % 2 == 0)
            history.push_back({{"who", "user"}, {"text", "Question number " + n + ", what is next?"}, {"via", "Phone"}});
        else
            history.push_back({{"who", "vesk"}, {"text", "Answer " + n + ": the next step is to send the draft and wait."}});
    }
    return {{"scrolled", true}, {"history", std::move(history)}, {"replyText", reply}};
}

// A streamed reply over an unchanged history of 100,000 rows: each view brings
// the same rows again with a longer reply. The stamp taken as the view is read
// tells the layout the rows are unchanged, so no row is measured or compared
// again (the counter stays at the one pass of the first view).
void BM_ViewOverUnchanged100000RowHistory(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    std::string reply = "The meeting moved to Thursday.";
    int seq = 0;
    rig.surface.handle(viewMessage(++seq, "reply", longHistoryPayload(reply)));
    int passesBefore = notch::LayoutEngine::historyMemo().measurePasses;
    for (auto _ : state) {
        state.PauseTiming();
        reply += " More.";
        Json message = viewMessage(++seq, "reply", longHistoryPayload(reply));
        state.ResumeTiming();
        rig.surface.handle(message);
    }
    state.counters["measurePasses"] = notch::LayoutEngine::historyMemo().measurePasses - passesBefore;
}
BENCHMARK(BM_ViewOverUnchanged100000RowHistory)->Unit(benchmark::kMillisecond)->Iterations(10);

// A warm relayout over the same 100,000 rows, with no new view: the same
// configuration read again lays the surface out and rebuilds its controls. The
// payload is read in place and the kept stamp tells the rows unchanged.
void BM_RelayoutOverUnchanged100000RowHistory(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    rig.surface.handle(viewMessage(1, "reply", longHistoryPayload("The meeting moved to Thursday.")));
    Json config = Json::parse(R"({"t":"config","tokens":{"material":"darkGlass","reducedTransparency":false}})");
    rig.surface.handle(config);
    int passesBefore = notch::LayoutEngine::historyMemo().measurePasses;
    for (auto _ : state) rig.surface.handle(config);
    state.counters["measurePasses"] = notch::LayoutEngine::historyMemo().measurePasses - passesBefore;
}
BENCHMARK(BM_RelayoutOverUnchanged100000RowHistory)->Unit(benchmark::kMillisecond)->Iterations(50);

// The same warm relayout with a submit painted locally over the host's payload:
// the painted payload is kept between relayouts, so the history is not copied.
// Goal: under 1 ms, as without the painted line.
void BM_RelayoutOverUnchanged100000RowHistoryWithLocalLine(benchmark::State& state) {
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    rig.surface.handle(viewMessage(1, "reply", longHistoryPayload("The meeting moved to Thursday.")));
    rig.surface.paintQueuedSubmitLocally("bench-1", "And the room?");
    Json config = Json::parse(R"({"t":"config","tokens":{"material":"darkGlass","reducedTransparency":false}})");
    rig.surface.handle(config);
    for (auto _ : state) rig.surface.handle(config);
    state.counters["localLines"] = static_cast<double>(rig.surface.localQueue().localQueued.size());
}
BENCHMARK(BM_RelayoutOverUnchanged100000RowHistoryWithLocalLine)->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_CAPTURE(BM_ViewThroughRelayout, hint, std::string("hint"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewThroughRelayout, thinking, std::string("thinking"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ViewThroughRelayout, reply2000, std::string("reply"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpringFrame, hint, std::string("hint"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpringFrame, thinking, std::string("thinking"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SpringFrame, reply2000, std::string("reply"))->Unit(benchmark::kMicrosecond);

} // namespace
