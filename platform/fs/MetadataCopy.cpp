#include "platform/fs/MetadataCopy.h"

#include "platform/fs/FaultInjection.h"
#include "platform/fs/ExtendedAttributes.h"

#include <acl/libacl.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform {

namespace {

// Answers by which a volume says it does not keep owners, modes or times at all.
bool volumeKeepsNone(int error) {
    return error == EPERM || error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

void copyOwner(const std::string& copy, const FileStatus& status, int descriptor) {
    // Only a privileged process may give a file away; an ordinary one keeps its own.
    if (descriptor >= 0)
        (void)::fchown(descriptor, status.uid, status.gid);
    else
        (void)::fchownat(AT_FDCWD, copy.c_str(), status.uid, status.gid, AT_SYMLINK_NOFOLLOW);
}

int copyMode(const std::string& copy, const FileStatus& status, int descriptor) {
    if (status.isSymbolicLink()) return 0;
    mode_t mode = status.mode & 07777;
    int answer = descriptor >= 0 ? ::fchmod(descriptor, mode) : ::fchmodat(AT_FDCWD, copy.c_str(), mode, 0);
    if (answer == 0 || volumeKeepsNone(errno)) return 0;
    return errno;
}

int writeCopyAttribute(const std::string& copy, int descriptor, const std::string& name, const std::string& value) {
    if (descriptor < 0) return writeAttribute(copy, name, value);
    if (int planned = plannedFsFault(FsCall::setAttribute)) return planned;
    std::string kernelName = kernelAttributeName(name);
    return ::fsetxattr(descriptor, kernelName.c_str(), value.data(), value.size(), 0) == 0 ? 0 : errno;
}

// The source's attribute names of every namespace; none listed where the volume keeps none.
SysResult<std::vector<std::string>> listedNames(const std::string& source) {
    auto names = kernelAttributeNames(source);
    if (!names.ok() && (names.error() == ENOTSUP || names.error() == EOPNOTSUPP)) return std::vector<std::string>();
    return names;
}

bool listsAccessControl(const std::vector<std::string>& kernelNames) {
    for (const auto& name : kernelNames)
        if (name == "system.posix_acl_access" || name == "system.posix_acl_default") return true;
    return false;
}

MetadataRefusal copyAttributes(const std::string& source, const std::vector<std::string>& kernelNames, const std::string& copy,
                               int descriptor) {
    for (const auto& kernelName : kernelNames) {
        auto userName = attributeNameFromKernel(kernelName);
        if (!userName) continue;
        const std::string& name = *userName;
        auto value = readAttribute(source, name);
        if (!value.ok()) {
            if (value.error() == attributeMissing) continue; // removed while we looked
            return {value.error(), ""};
        }
        if (int error = writeCopyAttribute(copy, descriptor, name, value.value())) return {error, name};
    }
    return {};
}

// Frees a libacl list when it goes.
struct AclList {
    acl_t list = nullptr;
    ~AclList() {
        if (list) acl_free(list);
    }
};

MetadataRefusal unreadable(int error) { return {error, "", false}; }

MetadataRefusal refusedList(int error) { return {error, "", true}; }

MetadataRefusal copyAccessList(const std::string& source, const FileStatus& status, const std::string& copy, int descriptor) {
    int extended = acl_extended_file_nofollow(source.c_str());
    if (extended < 0) return (errno == ENOTSUP || errno == ENOSYS) ? MetadataRefusal{} : unreadable(errno);
    if (extended == 0) return {}; // the permission bits say it all
    AclList access{acl_get_file(source.c_str(), ACL_TYPE_ACCESS)};
    if (!access.list) return unreadable(errno);
    int answer = descriptor >= 0 ? acl_set_fd(descriptor, access.list) : acl_set_file(copy.c_str(), ACL_TYPE_ACCESS, access.list);
    if (answer != 0) return refusedList(errno);
    if (!status.isDirectory()) return {};
    AclList defaults{acl_get_file(source.c_str(), ACL_TYPE_DEFAULT)};
    if (!defaults.list) return unreadable(errno);
    if (acl_entries(defaults.list) <= 0) return {};
    return acl_set_file(copy.c_str(), ACL_TYPE_DEFAULT, defaults.list) == 0 ? MetadataRefusal{} : refusedList(errno);
}

void copyTimes(const std::string& copy, const FileStatus& status, int descriptor) {
    // A volume that cannot keep a time keeps its own; the copy is still whole.
    if (descriptor >= 0)
        (void)setTimes(descriptor, status.accessed, status.modified);
    else
        (void)setTimes(copy, status.accessed, status.modified);
}

} // namespace

MetadataRefusal copyMetadata(const std::string& source, const FileStatus& status, const std::string& copy, int copyDescriptor) {
    // Owner first: a change of owner clears the set-user and set-group bits.
    // Attributes and the access list before the permission bits, which may take
    // away the write permission their writing needs.
    copyOwner(copy, status, copyDescriptor);
    // Linux keeps no user attributes and no access lists on symbolic links.
    if (!status.isSymbolicLink()) {
        auto names = listedNames(source);
        if (!names.ok()) return {names.error(), ""};
        if (auto refusal = copyAttributes(source, names.value(), copy, copyDescriptor)) return refusal;
        // The list shows an access list beyond the permission bits without asking for it.
        if (listsAccessControl(names.value())) {
            if (auto refusal = copyAccessList(source, status, copy, copyDescriptor)) return refusal;
        }
    }
    if (int error = copyMode(copy, status, copyDescriptor)) return {error, ""};
    copyTimes(copy, status, copyDescriptor);
    return {};
}

} // namespace platform
