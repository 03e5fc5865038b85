/*
 * Owns a cairo ARGB32 image surface and reads it back as a colour, raw rows, RGBA bytes or PNG.
 * Methods that hand out or read the pixel memory check isUsable first, then flush, so that pending
 * drawing has reached the memory. Copies of a bitmap share one surface, so drawing into one shows
 * in the others.
 */
#include "platform/gfx/Bitmap.h"

#include "platform/gfx/PngEncoding.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>

namespace platform {

// Negative sides become 0. On failure cairo returns a surface in an error state, not null, and
// isUsable reads that state.
Bitmap::Bitmap(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_), cairo_surface_destroy) {}

Color Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !isUsable()) return Color::clear();
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    int stride = cairo_image_surface_get_stride(surface_.get());
    // Rows are stepped by the stride, which may exceed width * 4. Reading a whole native word
    // makes the shifts below independent of byte order.
    std::uint32_t value = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    double a = ((value >> 24) & 0xff) / 255.0;
    if (a == 0) return Color::clear();
    // Dividing by alpha undoes the premultiplication: red 0x40 under alpha 0x80 gives 0.5. The cap
    // at 1 covers a channel greater than its alpha.
    auto channel = [&](int shift) { return ((value >> shift) & 0xff) / 255.0 / a; };
    return {std::min(channel(16), 1.0), std::min(channel(8), 1.0), std::min(channel(0), 1.0), a};
}

const unsigned char* Bitmap::data() const {
    if (!isUsable()) return nullptr;
    cairo_surface_flush(surface_.get());
    return cairo_image_surface_get_data(surface_.get());
}

int Bitmap::bytesPerRow() const { return isUsable() ? cairo_image_surface_get_stride(surface_.get()) : 0; }

bool Bitmap::isUsable() const {
    return width_ > 0 && height_ > 0 && cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
}

std::optional<std::string> Bitmap::pngData() const {
    if (!isUsable()) return std::nullopt;
    cairo_surface_flush(surface_.get());
    return pngOfArgb(cairo_image_surface_get_data(surface_.get()),
                     static_cast<std::size_t>(cairo_image_surface_get_stride(surface_.get())), width_, height_);
}

std::vector<std::uint8_t> Bitmap::rgbaBytes() const {
    if (!isUsable()) return {};
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            std::uint32_t value = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
            // Red, green, blue, then alpha: 0x80402010 becomes the bytes 40 20 10 80.
            for (int shift : {16, 8, 0, 24}) bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xff));
        }
    }
    return bytes;
}

bool Bitmap::writePng(const std::string& path) const {
    cairo_surface_flush(surface_.get());
    return cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace platform
