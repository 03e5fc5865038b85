// Moving a 256 MiB tree of mixed file sizes to another volume: the engine's
// verified move (staged copy, flush, landing, every source item checked byte for
// byte against its copy before it is removed) beside `cp -a` followed by `rm -r`
// on the same tree. Argument 0 moves from the disk to the shared-memory tmpfs,
// 1 from the tmpfs to the disk. A fresh source is made untimed before each round
// from a template on the same volume, and the moved tree is removed untimed.
#include "hands-executor/files/MoveSeam.h"
#include "hands-executor/files/MoveVerbs.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/fs/FileStatus.h"

#include "bench/hands-executor/files/BenchTree.h"
#include "bench/support/PeerRatio.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace hands::bench;
using vesk::test::TempDir;

namespace {

// A template tree on each volume, built once.
class Volumes {
public:
    static Volumes& instance() {
        static Volumes volumes;
        return volumes;
    }
    bool usable() const { return usable_; }
    const TempDir& disk() const { return disk_; }
    const TempDir& memory() const { return *memory_; }

private:
    Volumes() {
        if (!vesk::test::haveSharedMemory()) return;
        memory_ = std::make_unique<TempDir>(vesk::test::sharedMemoryFolder);
        if (platform::statusOf(memory_->path())->device == platform::statusOf(disk_.path())->device) return;
        makeTree(disk_ / "template");
        makeTree(memory_->path() + "/template");
        usable_ = true;
    }
    TempDir disk_;
    std::unique_ptr<TempDir> memory_;
    bool usable_ = false;
};

template <class Move>
void moveAcrossVolumes(benchmark::State& state, Move move) {
    auto& volumes = Volumes::instance();
    if (!volumes.usable()) {
        state.SkipWithError("no writable tmpfs at /dev/shm apart from the disk's temporary folder");
        return;
    }
    bool toDisk = state.range(0) == 1;
    const std::string from = toDisk ? volumes.memory().path() : volumes.disk().path();
    const std::string to = toDisk ? volumes.disk().path() : volumes.memory().path();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string name = "tree" + std::to_string(round++);
        runCommand({"cp", "-a", from + "/template", from + "/" + name});
        state.ResumeTiming();
        if (!move(from + "/" + name, to + "/" + name)) {
            state.SkipWithError("the move failed");
            return;
        }
        state.PauseTiming();
        runCommand({"rm", "-rf", to + "/" + name, from + "/" + name});
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * treeBytes());
    state.SetLabel(toDisk ? "tmpfs to disk" : "disk to tmpfs");
}

void BM_HandsMoveTreeAcrossVolumes(benchmark::State& state) {
    hands::Cancellation cancellation;
    hands::HandsGeneration generation{cancellation, cancellation.current()};
    moveAcrossVolumes(state, [&](const std::string& source, const std::string& destination) {
        hands::handsMoveNoClobber(source, destination, generation);
        return !platform::statusOf(source).ok();
    });
}
BENCHMARK(BM_HandsMoveTreeAcrossVolumes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_CpArchiveThenRemoveTreeAcrossVolumes(benchmark::State& state) {
    moveAcrossVolumes(state, [](const std::string& source, const std::string& destination) {
        return runCommand({"cp", "-a", source, destination}) == 0 && runCommand({"rm", "-r", source}) == 0;
    });
}
BENCHMARK(BM_CpArchiveThenRemoveTreeAcrossVolumes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The engine's move and `cp -a && sync && rm -r` as child processes, turn about on
// fresh copies of the same tree: the counters give both medians and their ratio.
// The sync puts the peer's copy on the disk as the engine's flush does its own.
void BM_HandsMoveBesideCpSyncRm(benchmark::State& state) {
    auto& volumes = Volumes::instance();
    if (!volumes.usable()) {
        state.SkipWithError("no writable tmpfs at /dev/shm apart from the disk's temporary folder");
        return;
    }
    bool toDisk = state.range(0) == 1;
    const std::string from = toDisk ? volumes.memory().path() : volumes.disk().path();
    const std::string to = toDisk ? volumes.disk().path() : volumes.memory().path();
    hands::Cancellation cancellation;
    hands::HandsGeneration generation{cancellation, cancellation.current()};
    vesk::bench::PeerRatio ratio;
    int round = 0;
    bool failed = false;
    auto once = [&](auto move, auto timed) {
        std::string name = "side" + std::to_string(round++);
        runCommand({"cp", "-a", from + "/template", from + "/" + name});
        runCommand({"sync"});
        timed([&] { failed = !move(from + "/" + name, to + "/" + name) || failed; });
        runCommand({"rm", "-rf", to + "/" + name, from + "/" + name});
    };
    // Where the engine's time goes: copying and flushing, then checking and removing.
    std::vector<double> copying, removing;
    for (auto _ : state) {
        once(
            [&](const std::string& source, const std::string& destination) {
                auto start = std::chrono::steady_clock::now();
                auto landed = start;
                hands::handsMoveSeam() = [&](hands::HandsMoveStep step, const std::string&) {
                    if (step == hands::HandsMoveStep::landed) landed = std::chrono::steady_clock::now();
                };
                hands::handsMoveNoClobber(source, destination, generation);
                hands::handsMoveSeam() = nullptr;
                auto end = std::chrono::steady_clock::now();
                copying.push_back(std::chrono::duration<double, std::milli>(landed - start).count());
                removing.push_back(std::chrono::duration<double, std::milli>(end - landed).count());
                return !platform::statusOf(source).ok();
            },
            [&](auto work) { ratio.ours(work); });
        once(
            [](const std::string& source, const std::string& destination) {
                return runCommand({"cp", "-a", source, destination}) == 0 && runCommand({"sync"}) == 0 &&
                       runCommand({"rm", "-r", source}) == 0;
            },
            [&](auto work) { ratio.peer(work); });
    }
    if (failed) state.SkipWithError("a move failed");
    ratio.report(state);
    std::sort(copying.begin(), copying.end());
    std::sort(removing.begin(), removing.end());
    state.counters["ours_copy_ms"] = copying[copying.size() / 2];
    state.counters["ours_check_remove_ms"] = removing[removing.size() / 2];
    state.SetLabel(toDisk ? "tmpfs to disk" : "disk to tmpfs");
}
BENCHMARK(BM_HandsMoveBesideCpSyncRm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
