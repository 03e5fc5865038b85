#pragma once

#include "platform/fs/SysResult.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Thin faces on the path calls the file engine makes. Each gives 0 or the error number.

// Renames without ever replacing: EEXIST when the new name is taken. A file system
// that cannot do this answers EINVAL (or ENOSYS on an old kernel).
[[nodiscard]] int renameExclusive(const std::string& from, const std::string& to);
// rename(2): replaces what has the new name (an empty folder by a folder, a
// non-folder by a non-folder).
[[nodiscard]] int renameReplacing(const std::string& from, const std::string& to);
// renameReplacing and removeFile for names in the open folder `folder`: only the
// names count against the system's length limits, not the folder's path.
[[nodiscard]] int renameReplacingIn(int folder, const std::string& from, const std::string& to);
[[nodiscard]] int removeFileIn(int folder, const std::string& name);
[[nodiscard]] int makeFolder(const std::string& path, mode_t mode);
[[nodiscard]] int removeFile(const std::string& path);
[[nodiscard]] int removeFolder(const std::string& path);
[[nodiscard]] int changeMode(const std::string& path, mode_t mode);

// The names in a folder, "." and ".." left out, in the order the file system gives
// them, as the raw bytes of each name. The error number when the folder cannot be
// opened or read to its end.
SysResult<std::vector<std::string>> folderEntries(const std::string& path);

// The folder part and the last component of a path ("/a/b" -> "/a", "b"; "/a" -> "/", "a").
std::string parentPath(const std::string& path);
std::string lastComponent(const std::string& path);
// `folder` with `name` appended as one path component.
std::string joinPath(const std::string& folder, const std::string& name);
// The path with every symbolic link, "." and ".." resolved, spelt as the mount
// table spells it (realpath); none when it cannot be resolved.
std::optional<std::string> resolvedPath(const std::string& path);

} // namespace platform
