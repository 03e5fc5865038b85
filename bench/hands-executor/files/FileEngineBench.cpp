// What one item of a move costs in the engine's own steps: the capability
// question (asked for every item), an exclusive rename, a reservation rename with
// its flushed intent record, a sweep of a folder, and a walk.
#include "hands-executor/files/FolderWalk.h"
#include "hands-executor/files/RenameOnVolume.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/files/Volumes.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/Trash.h"
#include "platform/fs/VolumeCapabilities.h"

#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace hands;
using vesk::test::TempDir;
using vesk::test::writeFile;

namespace {

void BM_CapabilityQuestion(benchmark::State& state) {
    // One folder serves all iterations and nothing is forgotten in between, so an answer the
    // engine keeps for the volume counts in the time.
    TempDir dir;
    for (auto _ : state) benchmark::DoNotOptimize(handsRenamesExclusively(dir.path()));
}
BENCHMARK(BM_CapabilityQuestion);

// Times renames with `exclusive` as the forced answer to whether the volume can rename
// exclusively; false stands for a volume that cannot.
void renameBackAndForth(benchmark::State& state, std::optional<bool> exclusive) {
    platform::clearForcedVolumeCapabilities();
    platform::forceVolumeCapability(platform::volumeCapability::interfacesSet, platform::volumeCapability::exclusiveRename,
                                    exclusive);
    // Comes after the forcing, so that an answer remembered from an earlier benchmark does not
    // hide the new one.
    handsForgetVolumeCapabilities();
    TempDir dir;
    writeFile(dir / "a", "bytes");
    // The second rename brings the file back to "a", so each round starts with the same source and
    // a free destination.
    for (auto _ : state) {
        handsRenameOnVolume(dir / "a", dir / "b", std::nullopt);
        handsRenameOnVolume(dir / "b", dir / "a", std::nullopt);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    // Forced answers outlast this function, so they are dropped here, and the remembered ones with
    // them, before another benchmark runs.
    platform::clearForcedVolumeCapabilities();
    handsForgetVolumeCapabilities();
}

void BM_ExclusiveRename(benchmark::State& state) { renameBackAndForth(state, std::nullopt); }
BENCHMARK(BM_ExclusiveRename);

void BM_ReservationRename(benchmark::State& state) { renameBackAndForth(state, false); }
BENCHMARK(BM_ReservationRename);

void BM_SweepIntentsOfAFolderWithoutRecords(benchmark::State& state) {
    TempDir dir;
    // The files are empty and none is meant as an intent record, so the time is that of looking
    // through the names.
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
        // An argument of 1,000 puts 100 files in each of the 10 folders. The division drops
        // remainders, so arguments should be multiples of 10 to agree with the item count below.
        for (int i = 0; i < state.range(0) / 10; ++i) writeFile(path + "/file" + std::to_string(i), "");
    }
    for (auto _ : state) benchmark::DoNotOptimize(handsWalk(dir.path(), std::nullopt));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Walk)->Arg(1000);

// Trashing a name the trash already holds N times: the free numbered name is
// found in a few looks however large N grows.
void BM_TrashANameTheTrashHoldsManyTimes(benchmark::State& state) {
    TempDir home;
    TempDir dir;
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string previous = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    // Points the trash at a temporary folder, away from the user's own.
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    std::string info = home / "Trash/info";
    // mkdir makes one level at a time, so this folder must come before the two inside it.
    mkdir((home / "Trash").c_str(), 0700);
    mkdir(info.c_str(), 0700);
    mkdir((home / "Trash/files").c_str(), 0700);
    // Only the info records are planted, without trashed files behind them. An argument of 10
    // takes "notes.txt" and "notes 2.txt" to "notes 10.txt".
    for (int number = 1; number <= state.range(0); ++number) {
        std::string name = number == 1 ? "notes.txt" : "notes " + std::to_string(number) + ".txt";
        writeFile(info + "/" + name + ".trashinfo", "");
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The move takes the file away, so each round needs a new one, written untimed.
        writeFile(dir / "notes.txt", "x");
        state.ResumeTiming();
        auto answer = platform::moveToTrash(dir / "notes.txt", 0);
        state.PauseTiming();
        // Removing the trashed file and its record leaves the same number of names taken for the
        // next round; otherwise the trash would grow as the benchmark runs.
        if (answer.trashPath) {
            unlink(answer.trashPath->c_str());
            unlink((info + "/" + platform::lastComponent(*answer.trashPath) + ".trashinfo").c_str());
        }
        state.ResumeTiming();
    }
    // An unset and an empty variable both end up unset, which the XDG rules treat alike.
    if (previous.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", previous.c_str(), 1);
}
BENCHMARK(BM_TrashANameTheTrashHoldsManyTimes)->Arg(10)->Arg(10000);

} // namespace
