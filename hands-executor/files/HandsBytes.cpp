/*
 * Compares a source with its copy chunk by chunk, reading both through the same full-chunk reader
 * so that their chunks line up. The path overload opens the source and passes its descriptor on;
 * the descriptor overload does the work. A failure says which side could not be read, and a stale
 * generation ends the comparison between chunks.
 */
#include "hands-executor/files/HandsBytes.h"

#include "platform/fs/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace hands {

namespace {

constexpr std::size_t chunkSize = 1024 * 1024;

// The two chunk buffers, made once per thread: a move compares thousands of
// files, and fresh zeroed megabytes for each would cost more than the reading.
char* chunkBuffer(int which) {
    thread_local std::unique_ptr<char[]> buffers[2];
    // The bytes start out unset, so only as many as a read reported may be looked at.
    if (!buffers[which]) buffers[which] = std::make_unique_for_overwrite<char[]>(chunkSize);
    return buffers[which].get();
}

} // namespace

platform::SysResult<platform::FileDescriptor> handsOpenToRead(const std::string& path, int flags) {
    // Linux refuses O_NOATIME with EPERM to a caller who neither owns the file nor has the
    // privilege; only then is the open repeated without it.
    auto opened = platform::openFile(path, flags | O_NOATIME);
    if (!opened.ok() && opened.error() == EPERM) return platform::openFile(path, flags);
    return opened;
}

long handsReadChunk(int descriptor, char* buffer, std::size_t count) {
    std::size_t filled = 0;
    // One read may return less than was asked for before the end of the file; going on until the
    // chunk is full lets a short count mean the end.
    while (filled < count) {
        ssize_t read = ::read(descriptor, buffer + filled, count - filled);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) return -1;
        if (read == 0) break;
        filled += static_cast<std::size_t>(read);
    }
    return static_cast<long>(filled);
}

HandsBytes handsCompareBytes(const std::string& source, const std::string& copy, HandsGeneration generation) {
    auto sourceFile = handsOpenToRead(source, O_RDONLY | O_NOFOLLOW);
    if (!sourceFile.ok()) return HandsBytes::unreadable(false);
    return handsCompareBytes(sourceFile->get(), copy, generation);
}

HandsBytes handsCompareBytes(int source, const std::string& copy, HandsGeneration generation) {
    // The descriptor stays the caller's: it is not closed here, and reading moves its offset.
    if (source < 0) return HandsBytes::unreadable(false);
    auto copyFile = handsOpenToRead(copy, O_RDONLY | O_NOFOLLOW);
    if (!copyFile.ok()) return HandsBytes::unreadable(true);
    if (!generation.current()) return HandsBytes::stopped();
    char* sourceChunk = chunkBuffer(0);
    char* copyChunk = chunkBuffer(1);
    for (;;) {
        long sourceLength = handsReadChunk(source, sourceChunk, chunkSize);
        if (sourceLength < 0) return HandsBytes::unreadable(false);
        long copyLength = handsReadChunk(copyFile->get(), copyChunk, chunkSize);
        if (copyLength < 0) return HandsBytes::unreadable(true);
        // The lengths are compared first, so memcmp stays within the bytes both reads filled. A
        // file of exactly 1 MiB takes a second round, in which both sides read 0 bytes and count
        // as the same.
        if (sourceLength != copyLength || std::memcmp(sourceChunk, copyChunk, static_cast<std::size_t>(sourceLength)) != 0)
            return HandsBytes::different();
        // A chunk comes back short only at the end of its file: both ended here.
        if (static_cast<std::size_t>(sourceLength) < chunkSize) return HandsBytes::same();
        if (!generation.current()) return HandsBytes::stopped();
    }
}

} // namespace hands
