#include "notch-surface/lab/SnapshotMode.h"

#include "notch-surface/wire/RunMode.h"

#include <algorithm>
#include <filesystem>

namespace notch {

void runSnapshot(const std::string&) { modeUnavailable("--snapshot"); }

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
