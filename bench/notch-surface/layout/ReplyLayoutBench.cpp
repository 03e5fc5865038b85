#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/wire/ReplyBuild.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

namespace {

using notch::Geometry;
using notch::Layout;
using notch::SurfaceState;
using notch::Tokens;
using platform::Json;

Geometry screen() {
    Geometry g;
    g.screen = {0, 0, 1512, 982};
    g.notchWidth = 200;
    g.notchHeight = 32;
    g.notchX = (1512 - 200) / 2.0;
    return g;
}

// A markdown reply of about `chars` characters.
std::string replyOf(std::size_t chars) {
    static const char* parts[] = {
        "The plan for **today** keeps three meetings. ", "See https://example.com/agenda for the notes. ",
        "\n\n- call Ana about `v2`\n- book the room\n\n", "Lunch moved to one, so the afternoon is open for focused work. "};
    std::string text;
    for (std::size_t i = 0; text.size() < chars; ++i) text += parts[i % 4];
    return text.substr(0, chars);
}

// `rows` history rows of every kind, each text distinct as in a real conversation.
Json historyOf(int rows) {
    Json history = Json::array();
    for (int i = 0; i < rows; ++i) {
        std::string n = std::to_string(i);
        switch (i % 10) {
        case 8: history.push_back({{"who", "meeting"}, {"text", "Review " + n}, {"meta", "10:00"}, {"join", true}}); break;
        case 9: history.push_back({{"who", "call"}, {"text", "Call " + n}, {"meta", "4 min"}}); break;
        default:
            if (i % 2 == 0)
                history.push_back({{"who", "user"}, {"text", "Question number " + n + ", what is next?"}, {"via", "Phone"}});
            else
                history.push_back({{"who", "vesk"}, {"text", "Answer " + n + ": the next step is to send the draft and wait."}});
        }
    }
    return history;
}

Json payloadWith(int rows) { return {{"scrolled", true}, {"history", historyOf(rows)}, {"transcript", "And then?"}}; }

Layout layOut(const Json& payload, const std::string& reply, const notch::LayoutEngine::HistoryStamp* stamp = nullptr) {
    return notch::LayoutEngine::compute(screen(), SurfaceState::reply, payload, reply, false, Tokens(), std::nullopt, false,
                                        stamp);
}

// The payload's history in place (a copy would cost more than the stamp itself).
const Json& historyIn(const Json& payload) {
    static const Json none;
    auto it = payload.is_object() ? payload.find("history") : payload.end();
    return it == payload.end() ? none : *it;
}

// The stamp the surface keeps when it reads the history from the host.
notch::LayoutEngine::HistoryStamp stampOf(const Json& payload, const Json& before = Json(),
                                          const notch::LayoutEngine::HistoryStamp& stampBefore = {}) {
    return notch::LayoutEngine::stampHistory(historyIn(payload), historyIn(before), stampBefore);
}

void forgetEverything() {
    notch::LayoutEngine::resetHistMemo();
    notch::TextMeasure::reset();
    notch::ReplyBuild::reset();
}

void BM_ReplyLayoutCold1000(benchmark::State& state) {
    Json payload = payloadWith(1000);
    std::string reply = replyOf(5000);
    for (auto _ : state) {
        forgetEverything();
        benchmark::DoNotOptimize(layOut(payload, reply));
    }
}
BENCHMARK(BM_ReplyLayoutCold1000)->Unit(benchmark::kMillisecond);

void BM_ReplyLayoutWarm1000(benchmark::State& state) {
    Json payload = payloadWith(1000);
    std::string reply = replyOf(5000);
    forgetEverything();
    layOut(payload, reply);
    for (auto _ : state) benchmark::DoNotOptimize(layOut(payload, reply));
    state.counters["measurePasses"] = notch::LayoutEngine::historyMemo().measurePasses;
}
BENCHMARK(BM_ReplyLayoutWarm1000)->Unit(benchmark::kMicrosecond);

// A streamed reply: the history is unchanged, the reply grows by a delta each time.
void BM_ReplyLayoutStreamingOver1000(benchmark::State& state) {
    Json payload = payloadWith(1000);
    std::string reply = replyOf(5000);
    forgetEverything();
    layOut(payload, reply);
    std::size_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(layOut(payload, reply + replyOf(++n % 64)));
}
BENCHMARK(BM_ReplyLayoutStreamingOver1000)->Unit(benchmark::kMillisecond);

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_HistoryFirstLayout(benchmark::State& state) {
    Json payload = payloadWith(static_cast<int>(state.range(0)));
    std::string reply = replyOf(5000);
    long before = peakRssKb();
    for (auto _ : state) {
        forgetEverything();
        Layout layout = layOut(payload, reply);
        benchmark::DoNotOptimize(layout);
        state.counters["threadRows"] = static_cast<double>(layout.threadRows.size());
    }
    state.counters["peakRSS_MB"] = static_cast<double>(peakRssKb()) / 1024.0;
    state.counters["peakGrowth_MB"] = static_cast<double>(peakRssKb() - before) / 1024.0;
}
BENCHMARK(BM_HistoryFirstLayout)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(10'000)->Arg(100'000);

// Every relayout of a scrolled reply over the same 100,000 rows, as the surface
// makes it: the history comes with the stamp taken when it was read, so the
// memo knows it unchanged from the stamp ids; nothing is measured or copied.
void BM_History100000Warm(benchmark::State& state) {
    Json payload = payloadWith(100'000);
    auto stamp = stampOf(payload);
    std::string reply = replyOf(5000);
    forgetEverything();
    layOut(payload, reply, &stamp);
    for (auto _ : state) benchmark::DoNotOptimize(layOut(payload, reply, &stamp));
    state.counters["measurePasses"] = notch::LayoutEngine::historyMemo().measurePasses;
}
BENCHMARK(BM_History100000Warm)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same without a stamp: every row's inputs are compared with the memo key.
void BM_History100000WarmUnstamped(benchmark::State& state) {
    Json payload = payloadWith(100'000);
    std::string reply = replyOf(5000);
    forgetEverything();
    layOut(payload, reply);
    for (auto _ : state) benchmark::DoNotOptimize(layOut(payload, reply));
    state.counters["measurePasses"] = notch::LayoutEngine::historyMemo().measurePasses;
}
BENCHMARK(BM_History100000WarmUnstamped)->Unit(benchmark::kMillisecond)->Iterations(5);

// A new exchange arrives under a 100,000-row history, and goes again: the
// stamps tell the rows kept, so only the new row is built (and none when it goes).
void BM_History100000OneMoreRow(benchmark::State& state) {
    Json payload = payloadWith(100'000);
    Json longer = payload;
    longer["history"].push_back({{"who", "vesk"}, {"text", "One more answer arrives."}});
    auto stamp = stampOf(payload);
    auto longerStamp = stampOf(longer, payload, stamp);
    forgetEverything();
    layOut(payload, "", &stamp);
    bool grown = false;
    for (auto _ : state) {
        grown = !grown;
        benchmark::DoNotOptimize(layOut(grown ? longer : payload, "", grown ? &longerStamp : &stamp));
    }
    state.counters["measurePasses"] = notch::LayoutEngine::historyMemo().measurePasses;
}
BENCHMARK(BM_History100000OneMoreRow)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same without stamps: the memo no longer matches, so every row is built
// again, from the measurements already kept.
void BM_History100000OneMoreRowUnstamped(benchmark::State& state) {
    Json payload = payloadWith(100'000);
    Json longer = payload;
    longer["history"].push_back({{"who", "vesk"}, {"text", "One more answer arrives."}});
    forgetEverything();
    layOut(payload, "");
    bool grown = false;
    for (auto _ : state) {
        grown = !grown;
        benchmark::DoNotOptimize(layOut(grown ? longer : payload, ""));
    }
    state.counters["measurePasses"] = notch::LayoutEngine::historyMemo().measurePasses;
}
BENCHMARK(BM_History100000OneMoreRowUnstamped)->Unit(benchmark::kMillisecond)->Iterations(4);

// Reading a grown history from the host: the stamp compares each row with the
// row read before at its place.
void BM_History100000Stamp(benchmark::State& state) {
    Json payload = payloadWith(100'000);
    Json longer = payload;
    longer["history"].push_back({{"who", "vesk"}, {"text", "One more answer arrives."}});
    auto stamp = stampOf(payload);
    for (auto _ : state) benchmark::DoNotOptimize(stampOf(longer, payload, stamp));
}
BENCHMARK(BM_History100000Stamp)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
