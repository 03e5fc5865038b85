#pragma once

#include "platform/fs/SysResult.h"

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Extended attributes as the file engine names them ("com.example.tag"), kept in
// Linux's "user." namespace ("user.com.example.tag"). Other namespaces (ACLs,
// security labels) are the system's and never show here. A final symbolic link is
// never followed; Linux keeps no user attributes on links and answers EPERM there.

// The error number of a read of an attribute the item does not have.
inline constexpr int attributeMissing = ENODATA;

SysResult<std::vector<std::string>> attributeNames(const std::string& path);
// Every name the kernel lists for the item, of every namespace: besides "user."
// names, "system.posix_acl_access" and "system.posix_acl_default" show an
// access-control list that goes beyond the permission bits.
SysResult<std::vector<std::string>> kernelAttributeNames(const std::string& path);
SysResult<std::string> readAttribute(const std::string& path, const std::string& name);
[[nodiscard]] int writeAttribute(const std::string& path, const std::string& name, const std::string& value);
[[nodiscard]] int removeAttribute(const std::string& path, const std::string& name);

// The kernel's name of an attribute and back; none when a kernel name is outside "user.".
std::string kernelAttributeName(const std::string& name);
std::optional<std::string> attributeNameFromKernel(const std::string& kernelName);

} // namespace platform
