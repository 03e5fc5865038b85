// One view message through relayout and the control rebuild, and one frame of
// the shape spring (step, push, outline, mask). Goals: a view under 1 ms (a long
// reply 2 ms), a frame under 50 µs; both well inside one 120 fps frame (8.3 ms).
#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/surface/SurfaceRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

// A scrolled reply over a history of `rows` rows, every row of every kind.
Json longHistoryPayload(const std::string& reply, int rows = 100'000) {
    Json history = Json::array();
    for (int i = 0; i < rows; ++i) {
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

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A streamed reply over an unchanged history: each view brings the same rows
// again with a longer reply. Each iteration reads the view's line as the host
// link does, then hands the parsed message to the surface; the time is the
// handling alone, and "handled/parsed" sets it beside reading the line, which
// no surface can avoid (the host sends the history in every view).
void BM_ViewOverUnchangedHistory(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    std::string reply = "The meeting moved to Thursday.";
    int seq = 0;
    rig.surface.handle(viewMessage(++seq, "reply", longHistoryPayload(reply, rows)));
    int passesBefore = notch::LayoutEngine::historyMemo().measurePasses;
    double parsed = 0, handled = 0;
    for (auto _ : state) {
        reply += " More.";
        const std::string line = viewMessage(++seq, "reply", longHistoryPayload(reply, rows)).dump();
        auto start = std::chrono::steady_clock::now();
        Json message = Json::parse(line);
        parsed += secondsSince(start);
        start = std::chrono::steady_clock::now();
        rig.surface.handle(std::move(message));
        const double took = secondsSince(start);
        handled += took;
        state.SetIterationTime(took);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["parsed_ms"] = parsed / n * 1000;
    state.counters["handled/parsed"] = handled / parsed;
    state.counters["measurePasses"] = notch::LayoutEngine::historyMemo().measurePasses - passesBefore;
}
// Small histories take more rounds, so the figure stands out of a loaded machine's noise.
BENCHMARK(BM_ViewOverUnchangedHistory)->Arg(1'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ViewOverUnchangedHistory)->Arg(10'000)->Arg(100'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A warm relayout over the same rows, with no new view: the same configuration
// read again lays the surface out and rebuilds its controls. Nothing of the
// history changed, so its cost does not grow with the rows.
void BM_RelayoutOverUnchangedHistory(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    rig.surface.handle(viewMessage(1, "reply", longHistoryPayload("The meeting moved to Thursday.", rows)));
    Json config = Json::parse(R"({"t":"config","tokens":{"material":"darkGlass","reducedTransparency":false}})");
    rig.surface.handle(config);
    int passesBefore = notch::LayoutEngine::historyMemo().measurePasses;
    for (auto _ : state) rig.surface.handle(config);
    state.counters["measurePasses"] = notch::LayoutEngine::historyMemo().measurePasses - passesBefore;
}
BENCHMARK(BM_RelayoutOverUnchangedHistory)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(50);

// A long notification list read from its line and handled, as the host sends
// it: only the rows near the visible area are built, so the answer comes
// within a second however long the list (the time is line to handled; the rest
// between views is not counted).
Json notifPayload(const std::string& kind, int n) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string n = std::to_string(i);
        std::string text = "Build " + n + " finished: every check passed on the main branch.";
        if (kind == "items")
            rows.push_back({{"id", "n" + n}, {"message", std::move(text)}, {"at", 1'700'000'000 + i}});
        else
            rows.push_back({{"text", std::move(text)}});
    }
    if (kind == "items") return {{"items", std::move(rows)}, {"count", n}};
    return {{"who", "Ana"}, {"message", "Standup moved"}, {"notifContext", std::move(rows)}};
}

void BM_LongNotificationView(benchmark::State& state, std::string kind) {
    const int n = static_cast<int>(state.range(0));
    notch::testing::SurfaceRig rig;
    rig.surface.handle(Json::parse(R"({"t":"geometry","displayId":1,"notchHeight":37})"));
    int seq = 0;
    double parsed = 0;
    for (auto _ : state) {
        const std::string line = viewMessage(++seq, "notif", notifPayload(kind, n)).dump();
        auto start = std::chrono::steady_clock::now();
        Json message = Json::parse(line);
        parsed += secondsSince(start);
        rig.surface.handle(std::move(message));
        state.SetIterationTime(secondsSince(start));
        rig.surface.handle(viewMessage(++seq, "dormant", Json::object()));
    }
    state.counters["parsed_ms"] = parsed / static_cast<double>(state.iterations()) * 1000;
}
BENCHMARK_CAPTURE(BM_LongNotificationView, items, std::string("items"))
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_LongNotificationView, context, std::string("context"))
    ->Arg(10'000)
    ->Arg(153'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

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
