// Keys made to collide under the standard string hash, against ordinary keys: a
// line of them, as the surface reads its host's messages, and the string table
// itself with as many keys as the word-width memo holds. Arg 1 is crafted keys,
// 0 ordinary ones; both must cost about the same.
#include "bench/support/CraftedKeysLine.h"
#include "platform/core/Json.h"
#include "platform/core/StringTable.h"

#include <benchmark/benchmark.h>

namespace {

// A "ping" of 140,000 keys, about 1.8 MB: under the surface's line cap.
void BM_SurfacePingLine(benchmark::State& state) {
    auto keys = vesk::bench::objectKeys(140'000, state.range(0) != 0);
    std::string line = R"({"t":"ping",)";
    line.append(vesk::bench::members(keys)).append("}");
    for (auto _ : state) {
        auto parsed = platform::parseJsonLine(line);
        if (!parsed) state.SkipWithError("the line did not parse");
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
    state.counters["lineBytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_SurfacePingLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 100,000 words in one table, each added and looked up again, as the word-width memo does.
void BM_WordMemoTable(benchmark::State& state) {
    auto keys = vesk::bench::objectKeys(100'000, state.range(0) != 0);
    for (auto _ : state) {
        platform::StringTable<double> table;
        for (const std::string& key : keys) table.set(key, 1.0);
        for (const std::string& key : keys) benchmark::DoNotOptimize(table.find(key));
        state.counters["probesPerKey"] = static_cast<double>(table.probes()) / static_cast<double>(keys.size());
    }
}
BENCHMARK(BM_WordMemoTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
