// The whole default snapshot run, from the set-up messages to "_layouts.json",
// and its 656 strip frames alone. Goals, pinned to one core: the whole run
// (about 970 pictures and the face sheet) under 30 s, the strips under 8 s.
// The label names the slowest picture: the time from the picture line before
// it to its own, so its scene's messages count with it. The picture lines go
// to standard output: keep the report apart with --benchmark_out.
#include "notch-surface/lab/DefaultScenes.h"
#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/lab/SnapshotMode.h"
#include "notch-surface/lab/SnapshotRun.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/core/Clock.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The pictures of one run and the slowest of them.
struct PictureClock {
    platform::RealClock clock;
    double last = clock.uptime();
    double slowest = 0;
    std::string slowestFile;
    int pictures = 0;

    void tap(const platform::Json& line) {
        if (!line.contains("file")) return;
        const double now = clock.uptime();
        if (now - last > slowest) {
            slowest = now - last;
            slowestFile = line["file"];
        }
        last = now;
        ++pictures;
    }
};

// A snapshot run set up as the snapshot mode sets up, its pictures timed.
struct TimedRun {
    explicit TimedRun(PictureClock& pictures) {
        notch::labEnabled = true;
        notch::keepPictureMemory();
        notch::emitTap = [&pictures](const platform::Json& line) { pictures.tap(line); };
        run.send(notch::snapshotGeometry());
        run.send(notch::snapshotConfig());
    }
    ~TimedRun() { notch::emitTap = nullptr; }
    TimedRun(const TimedRun&) = delete;
    TimedRun& operator=(const TimedRun&) = delete;

    vesk::test::TempDir dir;
    platform::ManualClock clock;
    notch::LabMachine machine{clock};
    notch::SnapshotRun run{machine.surface, dir.path()};
};

void report(benchmark::State& state, const PictureClock& pictures) {
    state.counters["pictures"] = pictures.pictures;
    state.counters["slowest_ms"] = pictures.slowest * 1000;
    state.SetLabel(pictures.slowestFile);
}

void BM_WholeDefaultRun(benchmark::State& state) {
    PictureClock pictures;
    for (auto _ : state) {
        TimedRun timed(pictures);
        notch::defaultScenes(timed.run);
        notch::closeDefaultRun(timed.run);
        timed.run.writeLayouts();
    }
    report(state, pictures);
}

void BM_StripFrames(benchmark::State& state) {
    PictureClock pictures;
    TimedRun timed(pictures);
    for (auto _ : state) {
        pictures.last = pictures.clock.uptime();
        notch::animationStrips(timed.run);
    }
    report(state, pictures);
}

} // namespace

BENCHMARK(BM_WholeDefaultRun)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_StripFrames)->Unit(benchmark::kSecond)->Iterations(1);
