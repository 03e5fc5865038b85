/*
 * Reads the orientation tag out of a raw TIFF block and rearranges pixels to match it. A small
 * reader checks bounds and resolves byte order, and exifOrientation walks the first directory with
 * it. Its result, within 1 to 8, can go straight to oriented, which copies each source pixel to
 * its new place.
 */
#include "tools/screen-ocr/ImageOrientation.h"

#include <cstdint>
#include <cstring>

namespace tools {

namespace {

struct TiffReader {
    std::string_view bytes;
    bool bigEndian = false;

    // Subtracts only after `at` is known to fit, so a huge offset from the file cannot wrap the
    // sum round and pass.
    bool has(std::size_t at, std::size_t size) const { return at <= bytes.size() && size <= bytes.size() - at; }
    // Does no bounds check, so callers must call has() first. The most significant byte is taken
    // first: little-endian 2A 00 is read from its end, 00 then 2A, giving 42.
    std::uint32_t read(std::size_t at, std::size_t size) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }
};

} // namespace

int exifOrientation(std::string_view tiff) {
    constexpr std::uint32_t orientationTag = 0x0112;
    constexpr std::uint32_t shortType = 3;
    TiffReader reader{tiff};
    if (!reader.has(0, 8)) return 1;
    if (tiff.substr(0, 2) == "MM") {
        reader.bigEndian = true;
    } else if (tiff.substr(0, 2) != "II") {
        return 1;
    }
    if (reader.read(2, 2) != 42) return 1;
    std::size_t directory = reader.read(4, 4);
    if (!reader.has(directory, 2)) return 1;
    std::uint32_t entries = reader.read(directory, 2);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: with the directory at 8, they start at
        // 10, 22 and so on.
        std::size_t entry = directory + 2 + static_cast<std::size_t>(i) * 12;
        if (!reader.has(entry, 12)) return 1;
        if (reader.read(entry, 2) != orientationTag) continue;
        if (reader.read(entry + 2, 2) != shortType) return 1;
        // A short sits in the first two bytes of the four-byte value field in either byte order;
        // reading all four would turn a big-endian 6 into 6 << 16.
        std::uint32_t value = reader.read(entry + 8, 2);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

// Walks the source and computes each pixel's target. With orientation 6, a 4 by 3 picture becomes
// 3 by 4, and its top-left pixel lands at tx = 3 - 1 - 0 = 2, ty = 0, the top right.
DecodedImage oriented(const DecodedImage& image, int orientation) {
    if (orientation < 2 || orientation > 8) return image;
    const int w = image.width;
    const int h = image.height;
    const bool turned = orientation >= 5; // a quarter turn swaps width and height
    DecodedImage result;
    result.width = turned ? h : w;
    result.height = turned ? w : h;
    result.rgb.resize(image.rgb.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            switch (orientation) {
            case 2: tx = w - 1 - x; break; // mirrored left to right
            case 3:
                tx = w - 1 - x;
                ty = h - 1 - y;
                break;                     // half a turn
            case 4: ty = h - 1 - y; break; // mirrored top to bottom
            case 5:
                tx = y;
                ty = x;
                break; // mirrored along the main diagonal
            case 6:
                tx = h - 1 - y;
                ty = x;
                break; // a quarter turn clockwise
            case 7:
                tx = h - 1 - y;
                ty = w - 1 - x;
                break; // mirrored along the other diagonal
            case 8:
                tx = y;
                ty = w - 1 - x;
                break; // a quarter turn anticlockwise
            }
            std::memcpy(
                &result
                     .rgb[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(result.width) + static_cast<std::size_t>(tx)) *
                          3],
                &image.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3], 3);
        }
    }
    return result;
}

} // namespace tools
