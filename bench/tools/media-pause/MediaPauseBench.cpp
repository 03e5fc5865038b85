// media-pause "pause" as the host runs it, on a desktop with many audio processes:
// each a helper of its own application, one in ten outputting and following the
// player. The time must grow linearly with the number of processes.
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using vesk::test::ChildProcess;
using vesk::test::TempDir;

std::string description(int count) {
    std::string apps, processes, audio;
    for (int i = 0; i < count; ++i) {
        std::string app = std::to_string(10'000 + i), helper = std::to_string(500'000 + i);
        bool plays = i % 10 == 0;
        if (i) {
            apps += ',';
            processes += ',';
            audio += ',';
        }
        apps.append(R"({"pid":)").append(app).append(R"(,"bundleId":"com.example.player)");
        apps.append(std::to_string(i)).append(R"(","policy":"regular"})");
        processes.append(R"({"pid":)").append(helper).append(R"(,"parent":)").append(app);
        processes.append(R"(,"responsible":)").append(app).append("}");
        audio.append(R"({"pid":)").append(helper).append(R"(,"runningOutput":)").append(plays ? "true" : "false");
        audio.append(R"(,"followsNowPlaying":)").append(plays ? "true" : "false").append("}");
    }
    return R"({"settings":{"osVersion":"14.5"},"apps":[)" + apps + R"(],"processes":[)" + processes +
           R"(],"media":{"nowPlaying":{"playing":true,"app":"com.example.player0","pid":10000},"audioProcesses":[)" + audio +
           "]}}";
}

void BM_PauseWithAudioProcesses(benchmark::State& state) {
    TempDir dir;
    std::string path = dir / "desk.json";
    vesk::test::writeFile(path, description(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        ChildProcess::Options options;
        options.env = {"VESK_DESKTOP=" + path};
        ChildProcess child(vesk::test::programPath("media-pause"), {"pause"}, options);
        auto lines = child.readAllLines(600);
        if (child.wait(600) != 0 || lines.size() != 1) state.SkipWithError("media-pause pause did not answer one line");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PauseWithAudioProcesses)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
