#include "platform/gfx/PngEncoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <zlib.h>

namespace platform {

namespace {

// A premultiplied native-endian ARGB pixel as straight RGBA bytes, in memory order.
std::uint32_t straightRgba(std::uint32_t value) {
    const std::uint32_t a = value >> 24;
    if (a != 255 && a != 0) {
        auto channel = [&](int shift) { return std::min(((((value >> shift) & 0xff) * 255 + a / 2) / a), 255u); };
        value = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
    }
    // ARGB as a number is B, G, R, A in memory: R and B change places.
    const std::uint32_t swapped = (value & 0xff00ff00u) | ((value >> 16) & 0xffu) | ((value & 0xffu) << 16);
    if constexpr (std::endian::native == std::endian::little) return swapped;
    return ((swapped & 0xffu) << 24) | ((swapped & 0xff00u) << 8) | ((swapped >> 8) & 0xff00u) | (swapped >> 24);
}

// Each byte of `a` minus the same byte of `b`, modulo 256.
std::uint32_t bytewiseDifference(std::uint32_t a, std::uint32_t b) {
    return ((a | 0x80808080u) - (b & 0x7f7f7f7fu)) ^ ((a ^ ~b) & 0x80808080u);
}

// A deflate code as it goes into the stream: its bits, first bit lowest.
struct Code {
    std::uint32_t bits = 0;
    int length = 0;
};

std::uint32_t reversed(std::uint32_t code, int length) {
    std::uint32_t out = 0;
    for (int i = 0; i < length; ++i) out |= ((code >> i) & 1u) << (length - 1 - i);
    return out;
}

// The fixed literal/length code of a symbol (0 to 287).
constexpr Code fixedCode(int symbol) {
    if (symbol < 144) return {std::uint32_t(0x30 + symbol), 8};
    if (symbol < 256) return {std::uint32_t(0x190 + symbol - 144), 9};
    if (symbol < 280) return {std::uint32_t(symbol - 256), 7};
    return {std::uint32_t(0xc0 + symbol - 280), 8};
}

Code streamCode(int symbol) {
    Code code = fixedCode(symbol);
    return {reversed(code.bits, code.length), code.length};
}

constexpr int minMatch = 3;
constexpr int maxMatch = 258;

// The literal codes, and for every length a repeat of the byte before it:
// length code, extra bits and distance 1 (distance code 0, five bits).
struct FixedCodes {
    std::array<Code, 256> literal{};
    std::array<Code, maxMatch + 1> repeat{};
    Code endOfBlock;

    FixedCodes() {
        for (int byte = 0; byte < 256; ++byte) literal[std::size_t(byte)] = streamCode(byte);
        endOfBlock = streamCode(256);
        constexpr std::array<int, 29> base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        constexpr std::array<int, 29> extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int length = minMatch; length <= maxMatch; ++length) {
            // 258 has its own code; the last ranged code stops at 257.
            std::size_t i = length == maxMatch ? 28 : 0;
            while (length != maxMatch && i + 1 < 28 && base[i + 1] <= length) ++i;
            Code code = streamCode(257 + int(i));
            code.bits |= std::uint32_t(length - base[i]) << code.length;
            code.length += extra[i] + 5;
            repeat[std::size_t(length)] = code;
        }
    }
};

// Bits into a string, lowest first, written four bytes at a time into room the
// string already has.
class BitSink {
public:
    explicit BitSink(std::string& out) : out_(out), used_(out.size()) {}
    void put(Code code) {
        pending_ |= std::uint64_t(code.bits) << count_;
        count_ += code.length;
        if (count_ >= 32) {
            if (used_ + 4 > out_.size()) out_.resize(std::max<std::size_t>(2 * out_.size(), used_ + 4096));
            for (int i = 0; i < 4; ++i) out_[used_ + std::size_t(i)] = static_cast<char>((pending_ >> (8 * i)) & 0xff);
            used_ += 4;
            pending_ >>= 32;
            count_ -= 32;
        }
    }
    // Pads to a whole byte and gives the string back its true length.
    void finish() {
        out_.resize(used_);
        for (; count_ > 0; count_ -= 8, pending_ >>= 8) out_.push_back(static_cast<char>(pending_ & 0xff));
        count_ = 0;
    }

private:
    std::string& out_;
    std::size_t used_;
    std::uint64_t pending_ = 0;
    int count_ = 0;
};

// One fixed-code deflate block in a zlib stream, fed byte by byte and by runs
// of zeros, keeping the stream's checksum as it goes.
class ZeroRunDeflater {
public:
    explicit ZeroRunDeflater(std::string& out) : bits_(withHeader(out)) {
        bits_.put({3, 3}); // last block, fixed codes
    }

    void literal(unsigned char byte) {
        flushZeros();
        bits_.put(codes_.literal[byte]);
        a_ += byte;
        b_ += a_;
    }
    void zeros(std::size_t count) { zeros_ += count; }
    // Keeps the checksum's sums small; called between rows.
    void settle() {
        flushZeros();
        a_ %= adlerModulus;
        b_ %= adlerModulus;
    }
    void finish(std::string& out) {
        settle();
        bits_.put(codes_.endOfBlock);
        bits_.finish();
        const auto adler = static_cast<std::uint32_t>(b_ << 16 | a_);
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((adler >> shift) & 0xff));
    }

private:
    static constexpr std::uint64_t adlerModulus = 65521;

    // The zlib header: deflate in a 32 KiB window, fastest packing.
    static std::string& withHeader(std::string& out) {
        out.append("\x78\x01", 2);
        return out;
    }

    // One literal zero, then repeats of it.
    void flushZeros() {
        std::size_t left = zeros_;
        if (left == 0) return;
        zeros_ = 0;
        b_ += a_ * left;
        bits_.put(codes_.literal[0]);
        --left;
        while (left >= std::size_t(minMatch)) {
            std::size_t length = std::min<std::size_t>(left, maxMatch);
            // Never leave a tail too short to repeat.
            if (left - length != 0 && left - length < std::size_t(minMatch)) length = left - minMatch;
            bits_.put(codes_.repeat[length]);
            left -= length;
        }
        for (; left > 0; --left) bits_.put(codes_.literal[0]);
    }

    FixedCodes codes_;
    BitSink bits_;
    std::size_t zeros_ = 0;
    std::uint64_t a_ = 1;
    std::uint64_t b_ = 0;
};

// One row behind the "sub" filter byte, as straight RGBA: a row's flat runs
// become zeros, found without converting their pixels.
void packRow(ZeroRunDeflater& deflater, const std::uint32_t* pixels, int width) {
    deflater.literal(1);
    std::uint32_t previousPixel = 0; // clear converts to clear
    std::uint32_t previous = 0;
    for (int x = 0; x < width;) {
        const std::uint32_t pixel = pixels[x];
        if (pixel == previousPixel) {
            int end = x + 1;
            // Two pixels a step while both match.
            const std::uint64_t pair = std::uint64_t(pixel) << 32 | pixel;
            for (std::uint64_t two; end + 1 < width; end += 2) {
                std::memcpy(&two, pixels + end, 8);
                if (two != pair) break;
            }
            while (end < width && pixels[end] == pixel) ++end;
            deflater.zeros(4 * std::size_t(end - x));
            x = end;
            continue;
        }
        const std::uint32_t rgba = straightRgba(pixel);
        const std::uint32_t sub = bytewiseDifference(rgba, previous);
        previousPixel = pixel;
        previous = rgba;
        unsigned char bytes[4];
        std::memcpy(bytes, &sub, 4);
        for (unsigned char byte : bytes) {
            if (byte == 0)
                deflater.zeros(1);
            else
                deflater.literal(byte);
        }
        ++x;
    }
    deflater.settle();
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

// Closes the chunk whose length field starts at `start`: its length and CRC.
void closeChunk(std::string& out, std::size_t start) {
    const std::size_t body = out.size() - start - 8;
    for (int i = 0; i < 4; ++i) out[start + std::size_t(i)] = static_cast<char>((body >> (24 - 8 * i)) & 0xff);
    auto crc = crc32_z(0, reinterpret_cast<const Bytef*>(out.data() + start + 4), body + 4);
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

std::size_t openChunk(std::string& out, std::string_view type) {
    const std::size_t start = out.size();
    out.append(4, '\0');
    out.append(type);
    return start;
}

} // namespace

std::string pngOfArgb(const unsigned char* pixels, std::size_t stride, int width, int height) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::size_t chunk = openChunk(out, "IHDR");
    appendBigEndian(out, static_cast<std::uint32_t>(width));
    appendBigEndian(out, static_cast<std::uint32_t>(height));
    out.append("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, deflate, adaptive filters, no interlace
    closeChunk(out, chunk);

    chunk = openChunk(out, "IDAT");
    ZeroRunDeflater deflater(out);
    for (int y = 0; y < height; ++y)
        packRow(deflater, reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * stride), width);
    deflater.finish(out);
    closeChunk(out, chunk);

    closeChunk(out, openChunk(out, "IEND"));
    return out;
}

} // namespace platform
