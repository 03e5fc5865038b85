// Copying a 256 MiB tree of mixed file sizes, and a 1 GiB file with holes that
// holds 8 MiB of data, from the disk to the shared-memory tmpfs, with the engine's
// recorded copy and with `cp -a` in the same run. Each copy of the sparse file
// reports what it takes on the tmpfs. The generated sources live in a temporary
// folder that is removed at the end.
#include "hands-executor/files/HandsCopy.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/fs/FileStatus.h"

#include "bench/hands-executor/files/BenchTree.h"
#include "tests/support/SharedMemory.h"
#include "tests/support/SparseFile.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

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

// The file with holes on disk, built once for both benchmarks: 8 extents of 1 MiB
// spread over 1 GiB.
class SparseSource {
public:
    static constexpr std::int64_t size = std::int64_t{1} << 30;
    static SparseSource& instance() {
        static SparseSource file;
        return file;
    }
    std::string path() const { return dir_.path() + "/disk.img"; }

private:
    SparseSource() {
        std::vector<vesk::test::Extent> data;
        for (std::int64_t at = 0; at < size; at += size / 8) data.push_back({at + (1 << 20), 1 << 20});
        vesk::test::writeSparseFile(path(), size, data);
    }
    TempDir dir_;
};

// Runs `copy(source, destination)` once per iteration into a fresh destination on
// the tmpfs, removing it untimed afterwards.
template <class Copy>
void copyAcrossVolumes(benchmark::State& state, const std::string& source, std::int64_t bytes, Copy copy) {
    if (!vesk::test::haveSharedMemory()) {
        state.SkipWithError("no writable tmpfs at /dev/shm");
        return;
    }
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
        if (platform::statusOf(destination)->isRegular())
            state.counters["allocated_MiB"] = static_cast<double>(vesk::test::allocatedBytes(destination)) / (1 << 20);
        runCommand({"rm", "-rf", destination});
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

bool handsCopy(const std::string& source, const std::string& destination) {
    hands::Cancellation cancellation;
    hands::HandsGeneration generation{cancellation, cancellation.current()};
    auto record = hands::handsCopy(source, destination, generation, std::nullopt);
    benchmark::DoNotOptimize(record->items.size());
    return true;
}

bool cpArchive(const std::string& source, const std::string& destination) {
    return runCommand({"cp", "-a", source, destination}) == 0;
}

void BM_HandsCopyTreeAcrossVolumes(benchmark::State& state) {
    copyAcrossVolumes(state, SourceTree::instance().path(), treeBytes(), handsCopy);
}
BENCHMARK(BM_HandsCopyTreeAcrossVolumes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CpArchiveTreeAcrossVolumes(benchmark::State& state) {
    copyAcrossVolumes(state, SourceTree::instance().path(), treeBytes(), cpArchive);
}
BENCHMARK(BM_CpArchiveTreeAcrossVolumes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_HandsCopySparseFileAcrossVolumes(benchmark::State& state) {
    copyAcrossVolumes(state, SparseSource::instance().path(), SparseSource::size, handsCopy);
}
BENCHMARK(BM_HandsCopySparseFileAcrossVolumes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_CpArchiveSparseFileAcrossVolumes(benchmark::State& state) {
    copyAcrossVolumes(state, SparseSource::instance().path(), SparseSource::size, cpArchive);
}
BENCHMARK(BM_CpArchiveSparseFileAcrossVolumes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
