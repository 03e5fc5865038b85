// What one item of a move costs in the engine's own steps: the capability
// question (asked for every item), an exclusive rename, a reservation rename with
// its flushed intent record, a sweep of a folder, and a walk.
#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/files/RenameOnVolume.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/VolumeCapabilities.h"

#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>

using namespace hands;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

void BM_CapabilityQuestion(benchmark::State& state) {
    TempDir dir;
    for (auto _ : state) benchmark::DoNotOptimize(handsRenamesExclusively(dir.path()));
}
BENCHMARK(BM_CapabilityQuestion);

void renameBackAndForth(benchmark::State& state, std::optional<bool> exclusive) {
    platform::clearForcedVolumeCapabilities();
    platform::forceVolumeCapability(platform::volumeCapability::interfacesSet,
                                    platform::volumeCapability::exclusiveRename, exclusive);
    handsForgetVolumeCapabilities();
    TempDir dir;
    writeFile(dir / "a", "bytes");
    for (auto _ : state) {
        handsRenameOnVolume(dir / "a", dir / "b", std::nullopt);
        handsRenameOnVolume(dir / "b", dir / "a", std::nullopt);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    platform::clearForcedVolumeCapabilities();
    handsForgetVolumeCapabilities();
}

void BM_ExclusiveRename(benchmark::State& state) {
    renameBackAndForth(state, std::nullopt);
}
BENCHMARK(BM_ExclusiveRename);

void BM_ReservationRename(benchmark::State& state) {
    renameBackAndForth(state, false);
}
BENCHMARK(BM_ReservationRename);

void BM_SweepIntentsOfAFolderWithoutRecords(benchmark::State& state) {
    TempDir dir;
    for (int i = 0; i < state.range(0); ++i) writeFile(dir / ("file" + std::to_string(i)), "");
    for (auto _ : state) benchmark::DoNotOptimize(handsSweepIntents(dir.path()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SweepIntentsOfAFolderWithoutRecords)->Arg(1000);

void BM_Walk(benchmark::State& state) {
    TempDir dir;
    for (int folder = 0; folder < 10; ++folder) {
        std::string path = dir / ("folder" + std::to_string(folder));
        mkdir(path.c_str(), 0700);
        for (int i = 0; i < state.range(0) / 10; ++i) writeFile(path + "/file" + std::to_string(i), "");
    }
    for (auto _ : state) benchmark::DoNotOptimize(handsWalk(dir.path(), std::nullopt));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Walk)->Arg(1000);

} // namespace
