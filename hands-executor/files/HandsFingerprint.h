#pragma once

#include "hands-executor/files/AttributeSnapshot.h"
#include "platform/fs/FileStatus.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace hands {

// What a person or a program could have changed about an item besides its data:
// its type and permission bits, owner, group, flags, times, access list and
// extended attributes (as one digest). Equal when every field is equal.
struct HandsFingerprint {
    std::uint16_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t flags = 0;
    std::optional<std::array<std::int64_t, 2>> modified; // absent for a folder
    std::array<std::int64_t, 2> created{0, 0};           // zero where the file system keeps no birth time
    std::string accessList;
    std::string attributes; // 64 lower-case hexadecimal digits

    friend bool operator==(const HandsFingerprint&, const HandsFingerprint&) = default;
};

// The two statuses describe the same item, unchanged. A changed link count alone
// (with the status-change time it moves) does not count as a change.
bool handsUnchanged(const platform::FileStatus& a, const platform::FileStatus& b);

// The item's status read afresh, never following a final link: a caching file
// system refreshes it from the item first (on Linux the forced-sync status read
// does what an open and close does elsewhere, without opening the item).
std::optional<platform::FileStatus> handsFreshStatus(const std::string& path);

// The item's access list as text, "" when it has none; none when it cannot be read.
std::optional<std::string> handsAccessList(const std::string& path);

// The fingerprint of the item at `path` whose status the caller read; none when
// its access list or attributes cannot be read.
std::optional<HandsFingerprint> handsFingerprint(const std::string& path, const platform::FileStatus& status);
// The same from the item's attributes as the caller read them (none: unreadable);
// the access list is read only when that listing showed one.
std::optional<HandsFingerprint> handsFingerprint(const std::string& path, const platform::FileStatus& status,
                                                 const std::optional<HandsAttributeReading>& attributes);

} // namespace hands
