#include "notch-surface/wire/OfflineModes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace notch {

namespace {

// These modes arrive with the snapshot renderer, the probe and the self-check.
[[noreturn]] void unavailable(const char* mode) {
    std::fprintf(stderr, "notch-surface: the %s mode is not available in this build\n", mode);
    std::exit(1);
}

} // namespace

void runSelftest() { unavailable("--selftest"); }
void runProbe() { unavailable("--probe"); }
void runSnapshot(const std::string&) { unavailable("--snapshot"); }

std::string snapshotOutDir(const std::vector<std::string>& args) {
    auto flag = std::find(args.begin(), args.end(), "--snapshot");
    if (flag != args.end() && std::next(flag) != args.end() && !std::next(flag)->starts_with("--")) {
        return *std::next(flag);
    }
    std::error_code error;
    auto cwd = std::filesystem::current_path(error);
    return (error ? std::string(".") : cwd.string()) + "/vesk-notch-shots";
}

} // namespace notch
