/*
 * Encodes a pixel buffer as a TIFF file in a string. The input is checked first, then the tags and
 * rows go through libtiff into a memory file, and the bytes are taken out after the handle has
 * closed. A failure at any of these steps gives no result, not a partial file.
 */
#include "platform/gfx/TiffWriter.h"

#include "platform/gfx/TiffInMemory.h"

#include <tiffio.h>

#include <limits>
#include <vector>

namespace platform {
namespace {

// Sets the tags before the first row, since libtiff lays out its strips from them. The first
// failure stops the rest.
bool writeImage(TIFF* tiff, const std::uint32_t* pixels, int width, int height) {
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width)) &&
              TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height)) &&
              TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4) && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra) && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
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
            // Shifts take the channels by value, so the result does not depend on the machine's
            // byte order: 0x80FF4020 becomes FF 40 20 80.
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
    // Keeps the samples, four bytes a pixel, within a signed 32-bit count. The limit is 536870911
    // pixels: 23170 by 23170 passes, 23171 by 23171 does not.
    if (static_cast<std::int64_t>(width) * height > std::numeric_limits<std::int32_t>::max() / 4) return std::nullopt;
    auto file = TiffInMemory::writing();
    bool written = false;
    // The handle lives only in this statement, so it closes, and flushes, before the bytes are
    // taken below. Writing the directory here makes its failure visible, which closing would not
    // report.
    if (auto tiff = file.open()) written = writeImage(tiff.get(), pixels, width, height) && TIFFWriteDirectory(tiff.get());
    std::string bytes = file.take();
    if (!written || bytes.empty()) return std::nullopt;
    return bytes;
}

} // namespace platform
