#pragma once

#include "platform/fs/FileStatus.h"

#include <cstdint>
#include <string>

namespace hands {

// Flags that make an item locked: the user's immutable and append-only flags and
// the system's immutable and append-only flags.
inline constexpr std::uint32_t handsLockedFlags = 0x60006;
inline constexpr std::uint32_t handsHiddenFlag = 0x8000;

// Something is at the path and it is a folder, symbolic links followed.
bool handsIsFolder(const std::string& path);
// The name is occupied, also by a symbolic link that points nowhere.
bool handsTaken(const std::string& path);
// The name is known to be free: the lookup failed with ENOENT or ENOTDIR. What
// cannot be seen (no permission, an I/O error) is not gone.
bool handsGone(const std::string& path);
// Both names lead to one entry: same device and inode, and a folder or a file with
// one link (two hard links of a file are two entries).
bool handsSameEntry(const std::string& a, const std::string& b);
bool handsHidden(const platform::FileStatus& status);

} // namespace hands
