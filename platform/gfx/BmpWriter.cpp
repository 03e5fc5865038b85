/*
 * Encodes pixels as a BMP file held in a string: two headers, then the rows from the last to the
 * first. Header numbers go out low byte first through put16 and put32, whatever the machine's own
 * byte order. Sizes are worked out in 64 bits and checked before they are narrowed or memory is
 * reserved.
 */
#include "platform/gfx/BmpWriter.h"

#include <limits>

namespace platform {
namespace {

constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t infoHeaderSize = 40;
// 72 dots an inch, in dots a metre.
constexpr std::uint32_t dotsPerMetre = 2835;

void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

// Low half first: 2835 (0x0B13) becomes the bytes 13 0B 00 00.
void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace

std::optional<std::string> encodeBmp(const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return std::nullopt;
    // Each row is padded to a multiple of four bytes.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4;
    // For a 5 by 2 picture a row is 15 bytes padded to 16, so the image takes 32 bytes and the
    // file 14 + 40 + 32 = 86.
    const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(height);
    const std::uint64_t fileBytes = fileHeaderSize + infoHeaderSize + imageBytes;
    // The header's size fields hold 32 bits, so past this check the casts of both sizes lose
    // nothing.
    if (fileBytes > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

    std::string out;
    out.reserve(static_cast<std::size_t>(fileBytes));
    out += "BM";
    put32(out, static_cast<std::uint32_t>(fileBytes));
    put32(out, 0); // reserved
    // Where the pixels start, counted from the start of the file: byte 54, as no colour table
    // comes between.
    put32(out, fileHeaderSize + infoHeaderSize);
    put32(out, infoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height)); // positive: bottom-up rows
    put16(out, 1);                                  // planes
    put16(out, 24);                                 // bits a pixel
    put32(out, 0);                                  // no compression
    put32(out, static_cast<std::uint32_t>(imageBytes));
    put32(out, dotsPerMetre);
    put32(out, dotsPerMetre);
    put32(out, 0); // colours used
    put32(out, 0); // important colours
    const std::size_t padding = static_cast<std::size_t>(rowBytes) - static_cast<std::size_t>(width) * 3;
    for (int y = height - 1; y >= 0; --y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // Blue, green, red: 0xFF102030 is stored as 30 20 10, its alpha dropped.
            out.push_back(static_cast<char>(row[x] & 0xff));
            out.push_back(static_cast<char>((row[x] >> 8) & 0xff));
            out.push_back(static_cast<char>((row[x] >> 16) & 0xff));
        }
        out.append(padding, '\0');
    }
    return out;
}

} // namespace platform
