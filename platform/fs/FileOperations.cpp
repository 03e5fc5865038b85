/*
 * Wraps the system calls that rename, create, remove and list items, and splits and joins paths as
 * plain text. The calls that rename, create or remove first ask plannedFsFault about their kind of
 * call; a nonzero answer is returned as the error and the disk stays untouched. Otherwise answer()
 * turns the call's result into 0 or its errno. Mode changes, listing and path resolution ask for
 * no planned fault.
 */
#include "platform/fs/FileOperations.h"

#include "platform/fs/FaultInjection.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Takes the result straight from the call, since any call in between could overwrite errno.
int answer(int result) { return result == 0 ? 0 : errno; }
} // namespace

int renameExclusive(const std::string& from, const std::string& to) {
    if (int planned = plannedFsFault(FsCall::rename)) return planned;
    return answer(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
}

int renameReplacing(const std::string& from, const std::string& to) {
    if (int planned = plannedFsFault(FsCall::rename)) return planned;
    return answer(::rename(from.c_str(), to.c_str()));
}

int renameReplacingIn(int folder, const std::string& from, const std::string& to) {
    if (int planned = plannedFsFault(FsCall::rename)) return planned;
    // Both names start from `folder`; an absolute one would ignore it.
    return answer(::renameat(folder, from.c_str(), folder, to.c_str()));
}

int makeFolder(const std::string& path, mode_t mode) {
    if (int planned = plannedFsFault(FsCall::makeFolder)) return planned;
    return answer(::mkdir(path.c_str(), mode));
}

int removeFile(const std::string& path) {
    if (int planned = plannedFsFault(FsCall::remove)) return planned;
    return answer(::unlink(path.c_str()));
}

int removeFileIn(int folder, const std::string& name) {
    if (int planned = plannedFsFault(FsCall::remove)) return planned;
    // With flags 0 this unlinks and refuses a folder.
    return answer(::unlinkat(folder, name.c_str(), 0));
}

int removeFolder(const std::string& path) {
    if (int planned = plannedFsFault(FsCall::remove)) return planned;
    return answer(::rmdir(path.c_str()));
}

int changeMode(const std::string& path, mode_t mode) { return answer(::fchmodat(AT_FDCWD, path.c_str(), mode, 0)); }

SysResult<std::vector<std::string>> folderEntries(const std::string& path) {
    DIR* folder = ::opendir(path.c_str());
    if (!folder) return SysResult<std::vector<std::string>>::failure(errno);
    std::vector<std::string> names;
    for (;;) {
        // readdir gives null at the end and on failure alike; only a failure sets errno, so it is
        // zeroed before each read.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (!entry) break;
        std::string name(entry->d_name);
        if (name == "." || name == "..") continue;
        names.push_back(std::move(name));
    }
    // Kept now because closedir may change errno.
    int error = errno;
    ::closedir(folder);
    // A listing cut short is dropped whole.
    if (error != 0) return SysResult<std::vector<std::string>>::failure(error);
    return names;
}

// Purely textual: "/a/b/" gives "/a/b", and lastComponent then gives "".
std::string parentPath(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the cut below would leave an empty string.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string lastComponent(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    // Joins "/" and "a" as "/a", not "//a".
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::optional<std::string> resolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

} // namespace platform
