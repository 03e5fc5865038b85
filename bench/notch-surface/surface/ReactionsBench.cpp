// Writing the known reactions into a payload runs before every layout, so it
// must cost little more than the copy of the payload it answers.
#include "notch-surface/surface/AssistantReactionStore.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using notch::AssistantReactionStore;
using platform::Json;

Json markOf(const std::string& id) {
    return Json{{"messageId", id}, {"emoji", "👍"}, {"revision", "3"}, {"occurredAt", "2026-12-18T05:00:00Z"}};
}

// 20,000 history rows, every fourth a user row that carries a saved mark.
Json bigPayload() {
    Json history = Json::array();
    for (int i = 0; i < 20000; ++i) {
        std::string id = "msg-" + std::to_string(i);
        Json row = {{"who", i % 4 == 0 ? "user" : "assistant"}, {"id", id}, {"text", "A line of the conversation " + id}};
        if (i % 4 == 0) row["assistantReactions"] = Json::array({markOf(id)});
        history.push_back(std::move(row));
    }
    return Json{{"history", std::move(history)}, {"transcriptMessageIds", Json::array({"live"})}};
}

void BM_PayloadCopy(benchmark::State& state) {
    const Json payload = bigPayload();
    for (auto _ : state) {
        Json copy = payload;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_PayloadCopy)->Unit(benchmark::kMillisecond);

void BM_ProjectKnownMarks(benchmark::State& state) {
    const Json payload = bigPayload();
    AssistantReactionStore store;
    store.project(payload); // the marks are learned once, as on the first view
    for (auto _ : state) {
        Json projected = store.project(payload);
        benchmark::DoNotOptimize(projected);
    }
}
BENCHMARK(BM_ProjectKnownMarks)->Unit(benchmark::kMillisecond);

} // namespace
