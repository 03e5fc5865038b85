#include "hands-executor/files/MakeFolder.h"

#include "hands-executor/files/FileFailures.h"
#include "hands-executor/protocol/HandsFields.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/fs/FileOperations.h"
#include "platform/fs/FileStatus.h"

#include <cerrno>

namespace hands {

using platform::Json;

namespace {

bool isFolder(const std::string& path) {
    auto status = platform::statusOf(path, platform::FollowLinks::yes);
    return status.ok() && status->isDirectory();
}

// Every missing folder down to `path`, with the usual permissions; 0 or the error.
int makeFolders(const std::string& path) {
    auto existing = platform::statusOf(path, platform::FollowLinks::yes);
    if (existing.ok()) return existing->isDirectory() ? 0 : ENOTDIR;
    std::string parent = platform::parentPath(path);
    if (parent != path && !isFolder(parent))
        if (int error = makeFolders(parent)) return error;
    int error = platform::makeFolder(path, 0777);
    return error == EEXIST && isFolder(path) ? 0 : error;
}

} // namespace

Json handsFilesMakeFolder(const Json& files) {
    handsFields(files, handsFilesKeys("make_folder"));
    std::string path = absolutePath(member(files, "path"), "path");
    auto existing = platform::statusOf(path, platform::FollowLinks::yes);
    if (existing.ok()) {
        if (!existing->isDirectory()) throw Failure("action_failed", "A file already has that path");
        return Json{{"path", files["path"]}, {"created", false}};
    }
    if (int error = makeFolders(path)) throw handsSystemCallFailure(error);
    return Json{{"path", files["path"]}, {"created", true}};
}

} // namespace hands
