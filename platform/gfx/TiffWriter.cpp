#include "platform/gfx/TiffWriter.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace platform {
namespace {

// A growing file in memory that libtiff writes to and seeks in.
struct Sink {
    std::string bytes;
    toff_t at = 0;
};

tmsize_t refuseRead(thandle_t, void*, tmsize_t) { return -1; }

tmsize_t writeSink(thandle_t handle, void* from, tmsize_t size) {
    auto* sink = static_cast<Sink*>(handle);
    if (size < 0) return -1;
    const auto count = static_cast<std::size_t>(size);
    if (sink->at + count > sink->bytes.size()) sink->bytes.resize(sink->at + count);
    std::memcpy(sink->bytes.data() + sink->at, from, count);
    sink->at += count;
    return size;
}

toff_t seekSink(thandle_t handle, toff_t offset, int whence) {
    auto* sink = static_cast<Sink*>(handle);
    toff_t base = whence == SEEK_CUR ? sink->at : whence == SEEK_END ? sink->bytes.size() : 0;
    sink->at = base + offset;
    return sink->at;
}

int closeSink(thandle_t) { return 0; }
toff_t sinkSize(thandle_t handle) { return static_cast<Sink*>(handle)->bytes.size(); }
int mapNothing(thandle_t, void**, toff_t*) { return 0; }
void unmapNothing(thandle_t, void*, toff_t) {}
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

bool writeImage(TIFF* tiff, const std::uint32_t* pixels, int width, int height) {
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4) && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra) &&
              TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
              TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
    for (int y = 0; ok && y < height; ++y) {
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = source[x];
            unsigned char* to = row.data() + static_cast<std::size_t>(x) * 4;
            to[0] = static_cast<unsigned char>(argb >> 16);
            to[1] = static_cast<unsigned char>(argb >> 8);
            to[2] = static_cast<unsigned char>(argb);
            to[3] = static_cast<unsigned char>(argb >> 24);
        }
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    return ok;
}

} // namespace

std::optional<std::string> encodeTiff(const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return std::nullopt;
    if (static_cast<std::int64_t>(width) * height > std::numeric_limits<std::int32_t>::max() / 4) return std::nullopt;
    Sink sink;
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options) return std::nullopt;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("encoded", "w", &sink, refuseRead, writeSink, seekSink, closeSink, sinkSize, mapNothing,
                                   unmapNothing, options.get());
    if (!tiff) return std::nullopt;
    const bool written = writeImage(tiff, pixels, width, height) && TIFFWriteDirectory(tiff);
    TIFFClose(tiff);
    if (!written || sink.bytes.empty()) return std::nullopt;
    return std::move(sink.bytes);
}

} // namespace platform
