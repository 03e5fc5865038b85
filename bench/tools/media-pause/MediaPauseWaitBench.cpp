// media-pause as the host runs it, on a simulated desktop with one player: "state",
// and "pause" with the player taking 0 or 300 ms to report the pause. Each round also
// runs the program for its usage answer, so the counters show what the command adds
// to starting the program, and for "pause" what it adds to the player's own delay.
#include "bench/support/PeerRatio.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using vesk::test::ChildProcess;

std::string desktopWithPlayer(std::int64_t pausesAfterMs) {
    static vesk::test::TempDir dir;
    std::string path = dir / ("player-" + std::to_string(pausesAfterMs) + ".json");
    std::string delay = std::to_string(pausesAfterMs);
    std::ofstream(path) << R"({
  "settings": {"osVersion": "14.5"},
  "apps": [{"pid": 400, "name": "Spotify", "bundleId": "com.spotify.client", "policy": "regular"}],
  "processes": [{"pid": 401, "parent": 400, "responsible": 400, "path": "/Applications/Spotify.app/Contents/Frameworks/Spotify Helper"}],
  "media": {
    "nowPlaying": {"playing": true, "app": "com.spotify.client", "pid": 400, "pausesAfterMs": )"
                        << delay << R"(},
    "audioProcesses": [{"objectId": 120, "pid": 401, "runningOutput": true, "followsNowPlaying": true, "stopsAfterMs": )"
                        << delay << R"(}]
  }
})";
    return path;
}

void runToEnd(const std::vector<std::string>& args, const std::string& desktop, benchmark::State& state) {
    ChildProcess::Options options;
    options.env = {"VESK_DESKTOP=" + desktop, "VESK_DESKTOP_STATE="};
    ChildProcess child(vesk::test::programPath("media-pause"), args, options);
    child.closeStdin();
    auto lines = child.readAllLines(60);
    if (child.wait(60) != 0 || lines.size() != 1) state.SkipWithError("the program failed");
}

// range(0): -1 for "state", else "pause" with the player's delay in milliseconds.
void BM_CommandBesideProgramStart(benchmark::State& state) {
    const bool isState = state.range(0) < 0;
    const std::int64_t delay = isState ? 0 : state.range(0);
    const std::string desktop = desktopWithPlayer(delay);
    vesk::bench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { runToEnd({isState ? "state" : "pause"}, desktop, state); });
        ratio.peer([&] { runToEnd({"usage"}, desktop, state); });
    }
    ratio.report(state);
    state.counters["delay_ms"] = static_cast<double>(delay);
    state.SetLabel(isState ? "state; peer: the usage answer" : "pause; peer: the usage answer");
}
BENCHMARK(BM_CommandBesideProgramStart)
    ->ArgName("player_delay_ms")
    ->Arg(-1)
    ->Arg(0)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

} // namespace
