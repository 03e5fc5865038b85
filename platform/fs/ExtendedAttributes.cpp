/*
 * Lists, reads, writes and removes extended attributes, translating between plain names and the
 * kernel's prefixed ones. Listing fetches the kernel's packed name buffer, splits it, then drops
 * the names of other namespaces. An attribute or list can change size between two system calls, so
 * the fetching loops start over on ERANGE.
 */
#include "platform/fs/ExtendedAttributes.h"

#include "platform/fs/FaultInjection.h"

#include <sys/xattr.h>

namespace platform {

namespace {
constexpr std::string_view userPrefix = "user.";
}

// The prefix is added unconditionally: a name that already starts with "user." gets a second one,
// and the way back strips just one.
std::string kernelAttributeName(const std::string& name) { return std::string(userPrefix) + name; }

std::optional<std::string> attributeNameFromKernel(const std::string& kernelName) {
    // A bare "user." has no name after the prefix and gives none; "user.a" gives "a".
    if (kernelName.size() <= userPrefix.size() || kernelName.compare(0, userPrefix.size(), userPrefix) != 0) return std::nullopt;
    return kernelName.substr(userPrefix.size());
}

namespace {

// The kernel's list of attribute names, zero bytes between them.
SysResult<std::string> kernelNameList(const std::string& path) {
    // Most items have few attributes or none: one call with a small buffer first.
    std::string buffer(1024, '\0');
    ssize_t size = ::llistxattr(path.c_str(), buffer.data(), buffer.size());
    // Entered when 1024 bytes were too few. With 3000 bytes of names, the first call fails with
    // ERANGE, the size query answers 3000, and the next call fills the grown buffer.
    while (size < 0) {
        if (errno != ERANGE) return SysResult<std::string>::failure(errno);
        size = ::llistxattr(path.c_str(), nullptr, 0);
        // The names may have gone since the failed call; size 0 is then an empty list, not an
        // error.
        if (size <= 0) return size == 0 ? SysResult<std::string>(std::string()) : SysResult<std::string>::failure(errno);
        buffer.resize(static_cast<std::size_t>(size));
        size = ::llistxattr(path.c_str(), buffer.data(), buffer.size()); // ERANGE again: it grew meanwhile
    }
    // Cuts the unused tail, whose zero bytes are not part of the list.
    buffer.resize(static_cast<std::size_t>(size));
    return buffer;
}

} // namespace

SysResult<std::vector<std::string>> kernelAttributeNames(const std::string& path) {
    auto list = kernelNameList(path);
    if (!list.ok()) return SysResult<std::vector<std::string>>::failure(list.error());
    const std::string& buffer = list.value();
    std::vector<std::string> names;
    std::size_t start = 0;
    // "user.a" and "user.b" arrive as 14 bytes, each closed by a zero byte: the first spans 0 to
    // 6, and the next search starts at 7.
    while (start < buffer.size()) {
        auto end = buffer.find('\0', start);
        if (end == std::string::npos) end = buffer.size();
        if (end > start) names.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

SysResult<std::vector<std::string>> attributeNames(const std::string& path) {
    auto kernelNames = kernelAttributeNames(path);
    if (!kernelNames.ok()) return kernelNames;
    std::vector<std::string> names;
    for (const auto& kernelName : kernelNames.value())
        if (auto name = attributeNameFromKernel(kernelName)) names.push_back(std::move(*name));
    return names;
}

SysResult<std::string> readAttribute(const std::string& path, const std::string& name) {
    const std::string kernelName = kernelAttributeName(name);
    for (;;) {
        ssize_t size = ::lgetxattr(path.c_str(), kernelName.c_str(), nullptr, 0);
        if (size < 0) return SysResult<std::string>::failure(errno);
        std::string value(static_cast<std::size_t>(size), '\0');
        size = ::lgetxattr(path.c_str(), kernelName.c_str(), value.data(), value.size());
        // The value grew between the size query and the read, so both are done again.
        if (size < 0 && errno == ERANGE) continue;
        if (size < 0) return SysResult<std::string>::failure(errno);
        // The value may also have shrunk in between; the second call's count is the true length.
        value.resize(static_cast<std::size_t>(size));
        return value;
    }
}

int writeAttribute(const std::string& path, const std::string& name, const std::string& value) {
    if (int planned = plannedFsFault(FsCall::setAttribute)) return planned;
    // Flags of 0 create the attribute or replace an existing one.
    return ::lsetxattr(path.c_str(), kernelAttributeName(name).c_str(), value.data(), value.size(), 0) == 0 ? 0 : errno;
}

int removeAttribute(const std::string& path, const std::string& name) {
    return ::lremovexattr(path.c_str(), kernelAttributeName(name).c_str()) == 0 ? 0 : errno;
}

} // namespace platform
