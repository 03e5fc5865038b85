#pragma once

// The 256 MiB tree of mixed file sizes that the file engine's benchmarks copy and
// move, and a way to run a command such as `cp -a` beside the engine.
#include "tests/support/TempDir.h"

#include <cstdint>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace hands::bench {

// Count and size of the files of each kind; 256 MiB in all.
struct FileKind {
    int count;
    std::size_t size;
};
inline constexpr FileKind treeKinds[] = {
    {8, 16 << 20},   // 128 MiB
    {64, 1 << 20},   // 64 MiB
    {512, 64 << 10}, // 32 MiB
    {2048, 4 << 10}, // 8 MiB
    {8192, 1 << 10}, // 8 MiB
    {2048, 8 << 10}, // 16 MiB
};
inline constexpr int treeFolders = 32;

inline std::int64_t treeBytes() {
    std::int64_t bytes = 0;
    for (const auto& kind : treeKinds) bytes += static_cast<std::int64_t>(kind.count) * static_cast<std::int64_t>(kind.size);
    return bytes;
}

// Writes the tree at `root` (a free name in an existing folder).
inline void makeTree(const std::string& root) {
    mkdir(root.c_str(), 0755);
    for (int folder = 0; folder < treeFolders; ++folder) mkdir((root + "/f" + std::to_string(folder)).c_str(), 0755);
    std::string bytes;
    int index = 0;
    for (const auto& kind : treeKinds) {
        bytes.assign(kind.size, '\0');
        for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = static_cast<char>((at * 131 + kind.size) % 251);
        for (int file = 0; file < kind.count; ++file, ++index)
            vesk::test::writeFile(root + "/f" + std::to_string(index % treeFolders) + "/file" + std::to_string(index), bytes);
    }
}

// Runs the command and gives its exit status, -1 when it could not run or died.
inline int runCommand(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace hands::bench
