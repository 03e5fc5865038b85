/*
 * Reads a picture's claimed width and height from fixed places near its start, decoding no pixels.
 * The signature picks one reader per format, and that reader checks that enough bytes are present
 * before the unchecked byte helpers touch them. Sizes come back as claimed, so a zero can pass
 * through.
 */
#include "platform/gfx/RasterHeader.h"

#include <cstdlib>

namespace platform {
namespace {

// Through unsigned char, because a signed char of 0xFF would widen to 0xFFFFFFFF and spoil the
// shifts and ORs built on it. The caller must keep `at` in range.
std::uint32_t byteAt(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

std::uint32_t bigEndian16(std::string_view b, std::size_t at) { return byteAt(b, at) << 8 | byteAt(b, at + 1); }
std::uint32_t bigEndian32(std::string_view b, std::size_t at) { return bigEndian16(b, at) << 16 | bigEndian16(b, at + 2); }
std::uint32_t littleEndian16(std::string_view b, std::size_t at) { return byteAt(b, at) | byteAt(b, at + 1) << 8; }
std::uint32_t littleEndian24(std::string_view b, std::size_t at) { return littleEndian16(b, at) | byteAt(b, at + 2) << 16; }
std::uint32_t littleEndian32(std::string_view b, std::size_t at) {
    return littleEndian16(b, at) | littleEndian16(b, at + 2) << 16;
}

std::optional<RasterExtent> pngExtent(std::string_view b) {
    // Signature 8, chunk length 4, type 4, then width and height of 4 each: 24 bytes.
    if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
    return RasterExtent{bigEndian32(b, 16), bigEndian32(b, 20)};
}

// The frame header follows the segments before it; the first scan ends the search.
std::optional<RasterExtent> jpegExtent(std::string_view b) {
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (byteAt(b, at) != 0xFF) return std::nullopt;
        const std::uint32_t marker = byteAt(b, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return std::nullopt;
        const std::size_t length = bigEndian16(b, at + 2);
        // C4, C8 and CC lie inside the frame range but carry no picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > b.size()) return std::nullopt;
            // Height is stored before width, after the marker, the length and one precision byte.
            return RasterExtent{bigEndian16(b, at + 7), bigEndian16(b, at + 5)};
        }
        if (length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker: a segment at 2 of length 16 puts
        // the next marker at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<RasterExtent> gifExtent(std::string_view b) {
    if (b.size() < 10) return std::nullopt;
    return RasterExtent{littleEndian16(b, 6), littleEndian16(b, 8)};
}

std::optional<RasterExtent> webpExtent(std::string_view b) {
    if (b.size() < 30) return std::nullopt;
    const std::string_view chunk = b.substr(12, 4);
    // Stored as size minus one in 24 bits.
    if (chunk == "VP8X") return RasterExtent{littleEndian24(b, 24) + std::int64_t{1}, littleEndian24(b, 27) + std::int64_t{1}};
    if (chunk == "VP8L") {
        if (byteAt(b, 20) != 0x2F) return std::nullopt;
        const std::uint32_t bits = littleEndian32(b, 21);
        // Two 14-bit fields, each one less than the size, so 0x3FFF means 16384.
        return RasterExtent{(bits & 0x3FFF) + std::int64_t{1}, ((bits >> 14) & 0x3FFF) + std::int64_t{1}};
    }
    if (chunk == "VP8 ") {
        if (b.substr(23, 3) != "\x9d\x01\x2a") return std::nullopt;
        // The top two bits of each field are a scaling hint, not size.
        return RasterExtent{littleEndian16(b, 26) & 0x3FFF, littleEndian16(b, 28) & 0x3FFF};
    }
    return std::nullopt;
}

std::optional<RasterExtent> bmpExtent(std::string_view b) {
    if (b.size() < 26) return std::nullopt;
    const std::uint32_t headerSize = littleEndian32(b, 14);
    // The 12-byte header holds 16-bit sizes; the others are read as signed 32-bit.
    if (headerSize == 12) return RasterExtent{littleEndian16(b, 18), littleEndian16(b, 20)};
    const auto width = static_cast<std::int32_t>(littleEndian32(b, 18));
    const auto height = static_cast<std::int32_t>(littleEndian32(b, 22));
    // A negative height stores the rows top down.
    return RasterExtent{std::llabs(width), std::llabs(height)};
}

} // namespace

std::optional<RasterExtent> rasterExtent(std::string_view b) {
    if (b.starts_with("\x89PNG\r\n\x1a\n")) return pngExtent(b);
    if (b.starts_with("\xFF\xD8")) return jpegExtent(b);
    if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) return gifExtent(b);
    // RIFF also wraps other kinds of file, so the form type at 8 decides.
    if (b.size() >= 12 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP") return webpExtent(b);
    if (b.starts_with("BM")) return bmpExtent(b);
    return std::nullopt;
}

} // namespace platform
