#pragma once

#include "platform/gfx/Color.h"

#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// A 32-bit ARGB pixel buffer (cairo image surface), transparent when made.
// Width and height are in device pixels.
class Bitmap {
public:
    Bitmap(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // False when the pixels could not be had (a side past what an image
    // surface holds, or no memory): such a bitmap draws and encodes nothing.
    bool isUsable() const;
    // The pixel's colour with straight alpha; clear outside the bitmap.
    Color pixel(int x, int y) const;
    // The raw pixels, row after row from the top: `bytesPerRow` bytes a row,
    // four a pixel (premultiplied, native-endian ARGB); null when unusable.
    const unsigned char* data() const;
    int bytesPerRow() const;
    // Writes a PNG file; false when the file cannot be written.
    bool writePng(const std::string& path) const;
    // The PNG encoding of the pixels; none when they cannot be encoded.
    std::optional<std::string> pngData() const;
    // The pixels as 8-bit RGBA samples (alpha premultiplied, as held), rows
    // from the top with no padding; empty when the bitmap is not usable.
    std::vector<std::uint8_t> rgbaBytes() const;

    cairo_surface_t* surface() const { return surface_.get(); }

private:
    int width_;
    int height_;
    std::shared_ptr<cairo_surface_t> surface_;
};

} // namespace platform
