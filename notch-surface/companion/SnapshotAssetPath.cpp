/*
 * Finds an asset by trying a relative name under a list of folders and returning the first path
 * that exists. The program's folder and its parents all come before the working folder and its
 * parents, so a file near the program wins.
 */
#include "notch-surface/companion/SnapshotAssetPath.h"

#include "platform/core/Process.h"

#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace notch {
namespace {

// "/a/b" gives "/a", "/a" gives "/", and "/" stays as it is, so climbing past the top repeats the
// root instead of failing.
std::string parentOf(const std::string& folder) {
    if (folder.empty() || folder == "/") return folder;
    auto slash = folder.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : folder.substr(0, slash);
}

void addWithParents(std::vector<std::string>& roots, std::string folder) {
    if (folder.empty()) return;
    for (int i = 0; i < 6; ++i) {
        roots.push_back(folder);
        folder = parentOf(folder);
    }
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

std::string snapshotAssetPath(const std::string& relative, const std::string& programFolder, const std::string& workingFolder) {
    std::vector<std::string> roots;
    addWithParents(roots, programFolder);
    addWithParents(roots, workingFolder);
    for (const std::string& root : roots) {
        for (const std::string& path : {root + "/" + relative, root + "/apps/desktop/" + relative})
            if (exists(path)) return path;
    }
    return "";
}

std::string snapshotAssetPath(const std::string& relative) {
    std::string program = platform::ownExecutablePath();
    std::error_code error;
    // The error_code form does not throw when the working folder is gone; that half of the search
    // is then left out.
    std::string working = std::filesystem::current_path(error).string();
    return snapshotAssetPath(relative, program.empty() ? "" : parentOf(program), error ? "" : working);
}

} // namespace notch
