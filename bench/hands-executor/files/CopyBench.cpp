// Copying a 256 MiB tree of mixed file sizes from the disk to the shared-memory
// tmpfs, with the engine's recorded copy and with `cp -a` in the same run. The
// generated tree lives in a temporary folder that is removed at the end.
#include "hands-executor/files/HandsCopy.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/fs/FileStatus.h"

#include "bench/hands-executor/files/BenchTree.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace hands::bench;
using vesk::test::TempDir;

namespace {

// The source tree on disk, built once for both benchmarks.
class SourceTree {
public:
    static SourceTree& instance() {
        static SourceTree tree;
        return tree;
    }
    std::string path() const { return dir_.path() + "/tree"; }

private:
    SourceTree() { makeTree(path()); }
    TempDir dir_;
};

// Runs `copy(source, destination)` once per iteration into a fresh destination on
// the tmpfs, removing it untimed afterwards.
template <class Copy>
void copyAcrossVolumes(benchmark::State& state, Copy copy) {
    if (!vesk::test::haveSharedMemory()) {
        state.SkipWithError("no writable tmpfs at /dev/shm");
        return;
    }
    const std::string source = SourceTree::instance().path();
    TempDir across(vesk::test::sharedMemoryFolder);
    if (platform::statusOf(across.path())->device == platform::statusOf(source)->device) {
        state.SkipWithError("/dev/shm and the temporary folder are one file system");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        std::string destination = across.path() + "/copy" + std::to_string(round++);
        if (!copy(source, destination)) {
            state.SkipWithError("the copy failed");
            return;
        }
        state.PauseTiming();
        runCommand({"rm", "-rf", destination});
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * treeBytes());
}

void BM_HandsCopyTreeAcrossVolumes(benchmark::State& state) {
    hands::Cancellation cancellation;
    hands::HandsGeneration generation{cancellation, cancellation.current()};
    copyAcrossVolumes(state, [&](const std::string& source, const std::string& destination) {
        auto record = hands::handsCopy(source, destination, generation, std::nullopt);
        benchmark::DoNotOptimize(record->items.size());
        return true;
    });
}
BENCHMARK(BM_HandsCopyTreeAcrossVolumes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CpArchiveTreeAcrossVolumes(benchmark::State& state) {
    copyAcrossVolumes(state, [](const std::string& source, const std::string& destination) {
        return runCommand({"cp", "-a", source, destination}) == 0;
    });
}
BENCHMARK(BM_CpArchiveTreeAcrossVolumes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
