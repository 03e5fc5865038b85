#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// Copies file data from one open file into another, from both current offsets:
// by copy_file_range where the kernel can (one file system, or one that copies
// across), else by sendfile, by read and write where neither works. A file with
// holes is copied one data extent at a time and given its size at the end, so
// its holes stay holes where the target keeps them. One copier serves the files
// of one copy: it keeps its buffer, and once the kernel has said it cannot copy
// ranges between the two volumes it stops asking. The copies are made to be
// flushed: a larger file's writeback starts once its data is in.
class DataCopier {
public:
    // 0 or the error number. `knownSize` is the source's size as last read, or -1.
    int copy(int from, int to, std::int64_t knownSize = -1);

private:
    // Up to `length` bytes, or to the end of the source when it is negative.
    int copySpan(int from, int to, std::int64_t length);
    int copyExtents(int from, int to);
    int copyRanges(int from, int to, std::int64_t length);
    int send(int from, int to, std::int64_t length);
    int readAndWrite(int from, int to, std::int64_t length);

    std::unique_ptr<char[]> buffer_;
    bool rangesWork_ = true;
    bool sendingWorks_ = true;
    std::int64_t copied_ = 0; // bytes of the file being copied
};

} // namespace platform
