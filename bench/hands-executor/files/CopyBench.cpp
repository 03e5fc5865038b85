// Copying a 256 MiB tree of mixed file sizes from the disk to the shared-memory
// tmpfs, with the engine's recorded copy and with `cp -a` in the same run. The
// generated tree lives in a temporary folder that is removed at the end.
#include "hands-executor/files/HandsCopy.h"
#include "hands-executor/files/Sweeps.h"
#include "hands-executor/protocol/Cancellation.h"
#include "platform/fs/FileStatus.h"

#include "tests/support/SharedMemory.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

using vesk::test::TempDir;
using vesk::test::writeFile;

extern char** environ;

namespace {

// Count and size of the files of each kind; 256 MiB in all.
struct FileKind {
    int count;
    std::size_t size;
};
constexpr FileKind treeKinds[] = {
    {8, 16 << 20}, // 128 MiB
    {64, 1 << 20}, // 64 MiB
    {512, 64 << 10}, // 32 MiB
    {2048, 4 << 10}, // 8 MiB
    {8192, 1 << 10}, // 8 MiB
    {2048, 8 << 10}, // 16 MiB
};
constexpr int treeFolders = 32;

std::int64_t treeBytes() {
    std::int64_t bytes = 0;
    for (const auto& kind : treeKinds) bytes += static_cast<std::int64_t>(kind.count) * static_cast<std::int64_t>(kind.size);
    return bytes;
}

// The source tree on disk, built once for both benchmarks.
class SourceTree {
public:
    static SourceTree& instance() {
        static SourceTree tree;
        return tree;
    }
    std::string path() const { return dir_.path() + "/tree"; }

private:
    SourceTree() {
        std::string root = path();
        mkdir(root.c_str(), 0755);
        for (int folder = 0; folder < treeFolders; ++folder)
            mkdir((root + "/f" + std::to_string(folder)).c_str(), 0755);
        std::string bytes;
        int index = 0;
        for (const auto& kind : treeKinds) {
            bytes.assign(kind.size, '\0');
            for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>((at * 131 + kind.size) % 251);
            for (int file = 0; file < kind.count; ++file, ++index)
                writeFile(root + "/f" + std::to_string(index % treeFolders) + "/file" + std::to_string(index), bytes);
        }
    }
    TempDir dir_;
};

int runCommand(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
