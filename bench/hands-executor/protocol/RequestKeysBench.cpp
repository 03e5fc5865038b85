// A request whose params hold 200,000 keys (about 2.6 MB) made to collide under the
// standard string hash, against ordinary keys (Arg 1 against 0), read as the
// executor's reader reads it before it can answer the next line, a cancel among them.
#include "bench/support/CraftedKeysLine.h"
#include "hands-executor/protocol/Envelope.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ExecutorRequestLine(benchmark::State& state) {
    auto keys = vesk::bench::objectKeys(200'000, state.range(0) != 0);
    std::string line = R"({"version":1,"id":"k","method":"observe","params":{)";
    line.append(vesk::bench::members(keys)).append("}}");
    for (auto _ : state) {
        auto read = hands::readRequest(line);
        if (!std::holds_alternative<hands::Request>(read)) state.SkipWithError("the request was refused");
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
    state.counters["lineBytes"] = static_cast<double>(line.size());
}
BENCHMARK(BM_ExecutorRequestLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
