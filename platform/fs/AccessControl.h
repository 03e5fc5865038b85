#pragma once

#include "platform/fs/FileStatus.h"
#include "platform/fs/SysResult.h"

#include <string>

namespace platform {

// POSIX access-control lists (libacl) standing in for a file's extended access
// list: the entries beyond the owner, group and other permission bits. Symbolic
// links carry none on Linux; asking about one answers "none", clearing it succeeds.

// True when the item has entries beyond its permission bits (or a folder has a default list).
SysResult<bool> hasExtendedAccessControl(const std::string& path);
// The access list in its long text form, or an empty text when there are no extra entries.
SysResult<std::string> accessControlText(const std::string& path);
// The same for an item whose status the caller has just read (saves reading it again).
SysResult<std::string> accessControlText(const std::string& path, const FileStatus& status);
// Sets the access list from its text form (an empty text clears the extra entries).
[[nodiscard]] int setAccessControlText(const std::string& path, const std::string& text);
// Drops every extra entry: the access list becomes the permission bits again and a
// folder loses its default list. Gives 0 or the error number.
[[nodiscard]] int clearExtendedAccessControl(const std::string& path);

} // namespace platform
