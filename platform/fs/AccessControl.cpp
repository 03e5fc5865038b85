/*
 * Reads, sets and clears POSIX access lists in text form. Reading first asks whether a path has
 * extra entries and builds the text from libacl's list just in that case. Setting an empty text
 * turns into clearing, which rebuilds a plain list from the mode bits. Both changing functions ask
 * for a planned fault before they touch the file system.
 */
#include "platform/fs/AccessControl.h"

#include "platform/fs/FaultInjection.h"
#include "platform/fs/FileStatus.h"

#include <acl/libacl.h>
#include <cerrno>
#include <sys/acl.h>

namespace platform {

namespace {

// Frees a libacl object when it goes.
template <class T>
struct AclObject {
    // Null when the libacl call that made it failed; there is then nothing to free. Returned
    // strings and errno values are taken before the destructor runs, so freeing cannot spoil them.
    T object;
    ~AclObject() {
        if (object) acl_free(object);
    }
};

bool noAclSupport(int error) { return error == ENOTSUP || error == ENOSYS; }

} // namespace

SysResult<bool> hasExtendedAccessControl(const std::string& path) {
    int answer = acl_extended_file_nofollow(path.c_str());
    if (answer < 0) {
        // A file system without access lists counts as having no extra entries, not as a failure.
        if (noAclSupport(errno)) return false;
        return SysResult<bool>::failure(errno);
    }
    return answer == 1;
}

SysResult<std::string> accessControlText(const std::string& path) {
    auto status = statusOf(path);
    if (!status.ok()) return SysResult<std::string>::failure(status.error());
    return accessControlText(path, status.value());
}

SysResult<std::string> accessControlText(const std::string& path, const FileStatus& status) {
    // acl_get_file follows links, so without this answer a link would show its target's list.
    if (status.isSymbolicLink()) return std::string();
    auto extended = hasExtendedAccessControl(path);
    if (!extended.ok()) return SysResult<std::string>::failure(extended.error());
    if (!extended.value()) return std::string();
    AclObject<acl_t> list{acl_get_file(path.c_str(), ACL_TYPE_ACCESS)};
    if (!list.object) return SysResult<std::string>::failure(errno);
    AclObject<char*> text{acl_to_text(list.object, nullptr)};
    if (!text.object) return SysResult<std::string>::failure(errno);
    return std::string(text.object);
}

int setAccessControlText(const std::string& path, const std::string& text) {
    // Handed over before the fault check, so one call counts once against a plan.
    if (text.empty()) return clearExtendedAccessControl(path);
    if (int planned = plannedFsFault(FsCall::setAccessControl)) return planned;
    auto status = statusOf(path);
    if (!status.ok()) return status.error();
    if (status->isSymbolicLink()) return EOPNOTSUPP;
    AclObject<acl_t> list{acl_from_text(text.c_str())};
    if (!list.object) return errno;
    return acl_set_file(path.c_str(), ACL_TYPE_ACCESS, list.object) == 0 ? 0 : errno;
}

int clearExtendedAccessControl(const std::string& path) {
    if (int planned = plannedFsFault(FsCall::setAccessControl)) return planned;
    auto status = statusOf(path);
    if (!status.ok()) return status.error();
    if (status->isSymbolicLink()) return 0;
    // The mask drops the file type bits: 0100644 becomes 0644, which gives entries for owner,
    // group and others alone.
    AclObject<acl_t> plain{acl_from_mode(status->mode & 07777)};
    if (!plain.object) return errno;
    if (acl_set_file(path.c_str(), ACL_TYPE_ACCESS, plain.object) != 0 && !noAclSupport(errno)) return errno;
    // A default list is separate from the access list and exists on folders alone, so it needs its
    // own removal. The access list is already replaced when this step fails.
    if (status->isDirectory() && acl_delete_def_file(path.c_str()) != 0 && !noAclSupport(errno)) return errno;
    return 0;
}

} // namespace platform
