#pragma once

#include "hands-executor/files/Sweeps.h"
#include "platform/fs/FileDescriptor.h"

#include <cstddef>
#include <string>

namespace hands {

// The answer of a byte-by-byte comparison of a source file with its copy.
struct HandsBytes {
    enum class Kind { unreadable, same, different, stopped };
    Kind kind;
    bool copy = false; // with unreadable: the copy (not the source) could not be read

    static HandsBytes unreadable(bool copy) { return {Kind::unreadable, copy}; }
    static HandsBytes same() { return {Kind::same}; }
    static HandsBytes different() { return {Kind::different}; }
    static HandsBytes stopped() { return {Kind::stopped}; }
    friend bool operator==(const HandsBytes&, const HandsBytes&) = default;
};

// Opens the file for reading, without moving its access time where the system
// lets us: a check reads, it never changes what it checks.
platform::SysResult<platform::FileDescriptor> handsOpenToRead(const std::string& path, int flags);
// Reads until `count` bytes or the end of the file, retrying interrupted reads;
// the number read, or -1 on an error.
long handsReadChunk(int descriptor, char* buffer, std::size_t count);
// Compares the two files in chunks of 1 MiB, stopping when the generation goes stale.
HandsBytes handsCompareBytes(const std::string& source, const std::string& copy, HandsGeneration generation);
// The same with the source already open (at its start); a descriptor below 0 is a
// source that could not be opened.
HandsBytes handsCompareBytes(int source, const std::string& copy, HandsGeneration generation);

} // namespace hands
