#pragma once

// Files with holes: written with data only in chosen extents, and read back as
// the extents the file system says hold data.
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vesk::test {

struct Extent {
    std::int64_t offset = 0;
    std::int64_t length = 0;
    bool operator==(const Extent&) const = default;
};

// The byte a sparse file holds at `offset` of a data extent: never zero, so a hole
// filled in reads differently.
inline char sparseByte(std::int64_t offset) { return static_cast<char>(1 + offset % 251); }

// The bytes `writeSparseFile` puts in a file: zero in the holes.
inline std::string sparseBytes(std::int64_t size, const std::vector<Extent>& data) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (const auto& extent : data)
        for (std::int64_t at = extent.offset; at < extent.offset + extent.length; ++at)
            bytes[static_cast<std::size_t>(at)] = sparseByte(at);
    return bytes;
}

// A new file of `size` bytes whose only data are the extents given; the rest are
// holes. False when it could not be written whole.
inline bool writeSparseFile(const std::string& path, std::int64_t size, const std::vector<Extent>& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool whole = ::ftruncate(fd, size) == 0;
    for (const auto& extent : data) {
        std::string bytes(static_cast<std::size_t>(extent.length), '\0');
        for (std::size_t at = 0; at < bytes.size(); ++at) bytes[at] = sparseByte(extent.offset + static_cast<std::int64_t>(at));
        whole = whole && ::pwrite(fd, bytes.data(), bytes.size(), extent.offset) == static_cast<ssize_t>(bytes.size());
    }
    return ::close(fd) == 0 && whole;
}

// The extents that hold data, as the file system reports them.
inline std::vector<Extent> dataExtents(const std::string& path) {
    std::vector<Extent> extents;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return extents;
    for (off_t at = 0;;) {
        off_t data = ::lseek(fd, at, SEEK_DATA);
        if (data < 0) break;
        off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0) break;
        extents.push_back({data, hole - data});
        at = hole;
    }
    ::close(fd);
    return extents;
}

// What the file takes on its volume.
inline std::int64_t allocatedBytes(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<std::int64_t>(status.st_blocks) * 512 : -1;
}

} // namespace vesk::test
