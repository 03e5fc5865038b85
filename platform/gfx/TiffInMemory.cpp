/*
 * Lets libtiff work on memory in place of a disk file. Opening passes the object itself as
 * libtiff's client handle, and the free functions turn each callback back into a call on that
 * object. Reading and writing share one position, which seeking moves and each transfer advances.
 */
#include "platform/gfx/TiffInMemory.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

TiffInMemory& fileOf(thandle_t handle) { return *static_cast<TiffInMemory*>(handle); }

tmsize_t readHook(thandle_t handle, void* into, tmsize_t size) { return fileOf(handle).read(into, size); }
tmsize_t writeHook(thandle_t handle, void* from, tmsize_t size) { return fileOf(handle).write(from, size); }
toff_t seekHook(thandle_t handle, toff_t offset, int whence) { return fileOf(handle).seek(offset, whence); }
toff_t sizeHook(thandle_t handle) { return fileOf(handle).size(); }
// There is nothing to close: the bytes belong to the object or its caller and stay after the TIFF
// handle is gone.
int closeHook(thandle_t) { return 0; }
// Zero tells libtiff that no mapping exists, so it goes through the read hook.
int mapNothing(thandle_t, void**, toff_t*) { return 0; }
void unmapNothing(thandle_t, void*, toff_t) {}
// A nonzero result marks the message as handled, which keeps libtiff from passing it on to its
// global handler.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

} // namespace

void TiffInMemory::Close::operator()(TIFF* tiff) const { TIFFClose(tiff); }

TiffInMemory::Handle TiffInMemory::open() {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    return Handle(TIFFClientOpenExt("in memory", writes_ ? "w" : "rm", this, readHook, writeHook, seekHook, closeHook, sizeHook,
                                    mapNothing, unmapNothing, options.get()));
}

std::int64_t TiffInMemory::read(void* into, std::int64_t size) {
    if (writes_) return -1;
    // A position at or past the end reads nothing; this test also keeps the subtraction below from
    // wrapping.
    if (size < 0 || at_ >= bytes_.size()) return 0;
    auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), bytes_.size() - at_);
    std::memcpy(into, bytes_.data() + at_, count);
    at_ += count;
    return static_cast<std::int64_t>(count);
}

std::int64_t TiffInMemory::write(const void* from, std::int64_t size) {
    if (!writes_ || size < 0) return -1;
    const auto count = static_cast<std::size_t>(size);
    // Writing inside the existing bytes overwrites them, and a gap left by seeking past the end is
    // filled with zeros.
    if (at_ + count > written_.size()) written_.resize(at_ + count);
    std::memcpy(written_.data() + at_, from, count);
    at_ += count;
    return size;
}

std::uint64_t TiffInMemory::seek(std::uint64_t offset, int whence) {
    // A negative offset arrives as a huge unsigned number, and the addition wraps to the right
    // place: 100 plus the unsigned form of -20 gives 80.
    std::uint64_t base = whence == SEEK_CUR ? at_ : whence == SEEK_END ? size() : 0;
    at_ = base + offset;
    return at_;
}

} // namespace platform
