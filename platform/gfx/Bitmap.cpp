#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <cairo.h>
#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>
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

// Deflates a picture row by row with run-length matching: filtered pictures
// are mostly runs of zeros, which it packs nearly as well as the full search,
// many times faster. The rows come from `row(y, out)`, which fills one row.
class RowDeflater {
public:
    static constexpr int windowBits = 15;
    static constexpr int memoryLevel = 8;

    RowDeflater() { ok_ = deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, windowBits, memoryLevel, Z_RLE) == Z_OK; }
    ~RowDeflater() {
        if (ok_) deflateEnd(&stream_);
    }
    RowDeflater(const RowDeflater&) = delete;
    RowDeflater& operator=(const RowDeflater&) = delete;

    bool add(const unsigned char* bytes, std::size_t size, bool last) {
        if (!ok_) return false;
        stream_.next_in = const_cast<Bytef*>(bytes);
        stream_.avail_in = static_cast<uInt>(size);
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        int status = Z_OK;
        do {
            stream_.next_out = buffer_.data();
            stream_.avail_out = static_cast<uInt>(buffer_.size());
            status = deflate(&stream_, flush);
            if (status == Z_STREAM_ERROR) return ok_ = false;
            out_.append(reinterpret_cast<const char*>(buffer_.data()), buffer_.size() - stream_.avail_out);
        } while (stream_.avail_out == 0 || (last && status != Z_STREAM_END));
        return true;
    }
    const std::string& packed() const { return out_; }

private:
    z_stream stream_{};
    bool ok_ = false;
    std::array<Bytef, 65536> buffer_{};
    std::string out_;
};

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void appendChunk(std::string& out, const char* type, std::string_view body) {
    appendBigEndian(out, static_cast<std::uint32_t>(body.size()));
    std::size_t start = out.size();
    out.append(type, 4);
    out.append(body);
    auto crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// 8-bit RGBA with alpha, deflated rows, no other chunk.
std::string pngFile(int width, int height, const std::string& packedRows) {
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", packedRows);
    appendChunk(out, "IEND", "");
    return out;
}

} // namespace

Bitmap::Bitmap(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_), cairo_surface_destroy) {}

Color Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !isUsable()) return Color::clear();
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    int stride = cairo_image_surface_get_stride(surface_.get());
    std::uint32_t value = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    double a = ((value >> 24) & 0xff) / 255.0;
    if (a == 0) return Color::clear();
    auto channel = [&](int shift) { return ((value >> shift) & 0xff) / 255.0 / a; };
    return {std::min(channel(16), 1.0), std::min(channel(8), 1.0), std::min(channel(0), 1.0), a};
}

bool Bitmap::isUsable() const {
    return width_ > 0 && height_ > 0 && cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
}

std::optional<std::string> Bitmap::pngData() const {
    if (!isUsable()) return std::nullopt;
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface_.get()));
    // Each row as straight RGBA behind the "sub" filter byte: a row's flat runs
    // become zeros.
    std::vector<unsigned char> row(1 + std::size_t(width_) * 4);
    auto deflater = std::make_unique<RowDeflater>();
    for (int y = 0; y < height_; ++y) {
        row[0] = 1;
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        std::uint32_t previous = 0;
        for (int x = 0; x < width_; ++x) {
            std::uint32_t rgba = straightRgba(pixels[x]);
            std::uint32_t sub = bytewiseDifference(rgba, previous);
            std::memcpy(&row[1 + 4 * std::size_t(x)], &sub, 4);
            previous = rgba;
        }
        if (!deflater->add(row.data(), row.size(), y + 1 == height_)) return std::nullopt;
    }
    return pngFile(width_, height_, deflater->packed());
}

bool Bitmap::writePng(const std::string& path) const {
    cairo_surface_flush(surface_.get());
    return cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace platform
