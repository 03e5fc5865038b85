/*
 * Measures items so that two readings can be compared later. handsUnchanged compares two statuses,
 * and handsFingerprint combines status fields with the access list and a digest of the extended
 * attributes. An access list or attributes that cannot be read make the whole fingerprint none, so
 * a failed reading is not mistaken for an empty one.
 */
#include "hands-executor/files/HandsFingerprint.h"

#include "hands-executor/files/AttributeSnapshot.h"
#include "platform/core/Sha256.h"
#include "platform/fs/AccessControl.h"

#include <cerrno>

namespace hands {

// With 1 link on both sides, a later change time makes this false. With 1 and 2 links the change
// time is not looked at, but size, flags, modification time and the rest must still match.
bool handsUnchanged(const platform::FileStatus& a, const platform::FileStatus& b) {
    return a.device == b.device && a.inode == b.inode && a.kind() == b.kind() && a.size == b.size && a.flags == b.flags &&
           a.modified == b.modified && (a.links != b.links || a.changed == b.changed);
}

std::optional<platform::FileStatus> handsFreshStatus(const std::string& path) {
    // An absent item and an unreadable one both give none, so callers cannot tell them apart here.
    auto status = platform::freshStatusOf(path);
    if (!status.ok()) return std::nullopt;
    return status.value();
}

namespace {

// No list (or no support for lists) reads as the empty text.
std::optional<std::string> accessListFrom(const platform::SysResult<std::string>& text) {
    if (text.ok()) return text.value();
    int error = text.error();
    if (error == ENOENT || error == ENOTSUP || error == EOPNOTSUPP) return std::string();
    return std::nullopt;
}

} // namespace

std::optional<std::string> handsAccessList(const std::string& path) { return accessListFrom(platform::accessControlText(path)); }

namespace {

// One digest over every attribute: name, a zero byte, the value's length as eight
// little-endian bytes, the value; names in byte order.
std::string attributeDigest(const HandsAttributeSnapshot& snapshot) {
    platform::Sha256 digest;
    // The zero byte and the length mark where a name and its value end. Without them, "a" holding
    // "bc" and "ab" holding "c" would both feed "abc" and share a digest.
    for (const auto& [name, value] : snapshot) {
        digest.update(name);
        digest.update(std::string_view("\0", 1));
        auto length = static_cast<std::uint64_t>(value.size());
        unsigned char bytes[8];
        // Shifting fixes the byte order whatever the machine's own: a length of 300 gives 2C 01
        // and six zero bytes.
        for (int index = 0; index < 8; ++index) bytes[index] = static_cast<unsigned char>(length >> (8 * index));
        digest.update(bytes, sizeof bytes);
        digest.update(value);
    }
    return platform::toHex(digest.finish());
}

std::array<std::int64_t, 2> pair(const platform::TimeStamp& time) { return {time.seconds, time.nanoseconds}; }

} // namespace

std::optional<HandsFingerprint> handsFingerprint(const std::string& path, const platform::FileStatus& status) {
    return handsFingerprint(path, status, handsAttributeReading(path));
}

std::optional<HandsFingerprint> handsFingerprint(const std::string& path, const platform::FileStatus& status,
                                                 const std::optional<HandsAttributeReading>& attributes) {
    if (!attributes) return std::nullopt;
    // The caller's status tells a link (which carries no list) from other items.
    auto accessList = attributes->listsAccessList ? accessListFrom(platform::accessControlText(path, status))
                                                  : std::optional<std::string>(std::string());
    if (!accessList) return std::nullopt;
    HandsFingerprint fingerprint;
    // Type and permission bits fit in sixteen: a regular file with mode 0644 is octal 100644, or
    // 81A4 in hexadecimal.
    fingerprint.mode = static_cast<std::uint16_t>(status.mode);
    fingerprint.owner = status.uid;
    fingerprint.group = status.gid;
    fingerprint.flags = status.flags;
    // Adding or removing an entry moves a folder's modification time, so it would make the
    // fingerprint differ for contents alone. handsUnchanged does compare it.
    if (!status.isDirectory()) fingerprint.modified = pair(status.modified);
    if (status.born) fingerprint.created = pair(*status.born);
    fingerprint.accessList = std::move(*accessList);
    fingerprint.attributes = attributeDigest(attributes->snapshot);
    return fingerprint;
}

} // namespace hands
