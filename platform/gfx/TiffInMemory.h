#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

typedef struct tiff TIFF;

namespace platform {

// A TIFF file held in memory for libtiff: read from given bytes, or written into
// a growing string. The library's complaints are not printed; the caller answers
// by the failure.
class TiffInMemory {
public:
    struct Close {
        void operator()(TIFF* tiff) const;
    };
    using Handle = std::unique_ptr<TIFF, Close>;

    // `bytes` must outlive the handle.
    static TiffInMemory reading(std::string_view bytes) { return TiffInMemory(bytes, false); }
    static TiffInMemory writing() { return TiffInMemory({}, true); }

    // The open file, or none; the object must outlive it and stay in place.
    Handle open();
    // What was written, once the handle is closed.
    std::string take() { return std::move(written_); }

    // libtiff's hooks.
    std::int64_t read(void* into, std::int64_t size);
    std::int64_t write(const void* from, std::int64_t size);
    std::uint64_t seek(std::uint64_t offset, int whence);
    std::uint64_t size() const { return writes_ ? written_.size() : bytes_.size(); }

private:
    TiffInMemory(std::string_view bytes, bool writes) : bytes_(bytes), writes_(writes) {}

    std::string_view bytes_;
    std::string written_;
    bool writes_;
    std::uint64_t at_ = 0;
};

} // namespace platform
