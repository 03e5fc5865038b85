#include "tools/screen-ocr/ImageDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <memory>

namespace tools {

namespace {

struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// Loads the file decoded straight at the bounded size, so a huge image never
// exists at full size in memory (JPEG decodes at a reduced scale).
Pixbuf loadBounded(const std::string& path, int maxEdge) {
    int width = 0;
    int height = 0;
    if (gdk_pixbuf_get_file_info(path.c_str(), &width, &height) == nullptr || width <= 0 || height <= 0) return nullptr;
    GError* error = nullptr;
    GdkPixbuf* loaded = std::max(width, height) > maxEdge
        ? gdk_pixbuf_new_from_file_at_size(path.c_str(), maxEdge, maxEdge, &error)
        : gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (error != nullptr) g_error_free(error);
    return Pixbuf(loaded);
}

// The orientation tag may turn the picture a quarter, so the bound is checked again after.
Pixbuf orientedWithin(Pixbuf pixbuf, int maxEdge) {
    Pixbuf oriented(gdk_pixbuf_apply_embedded_orientation(pixbuf.get()));
    if (!oriented) return nullptr;
    int width = gdk_pixbuf_get_width(oriented.get());
    int height = gdk_pixbuf_get_height(oriented.get());
    int longer = std::max(width, height);
    if (longer <= maxEdge) return oriented;
    double scale = static_cast<double>(maxEdge) / longer;
    int scaledWidth = std::max(1, static_cast<int>(width * scale + 0.5));
    int scaledHeight = std::max(1, static_cast<int>(height * scale + 0.5));
    return Pixbuf(gdk_pixbuf_scale_simple(oriented.get(), scaledWidth, scaledHeight, GDK_INTERP_BILINEAR));
}

DecodedImage toRgbOverWhite(GdkPixbuf* pixbuf) {
    DecodedImage image;
    image.width = gdk_pixbuf_get_width(pixbuf);
    image.height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    std::uint8_t* out = image.rgb.data();
    for (int row = 0; row < image.height; ++row) {
        const guint8* in = pixels + static_cast<std::ptrdiff_t>(row) * stride;
        for (int column = 0; column < image.width; ++column, in += channels) {
            unsigned a = alpha ? in[3] : 255;
            for (int c = 0; c < 3; ++c) *out++ = static_cast<std::uint8_t>((in[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return image;
}

} // namespace

std::optional<DecodedImage> decodeDownscaled(const std::string& path, int maxEdge) {
    Pixbuf loaded = loadBounded(path, maxEdge);
    if (!loaded) return std::nullopt;
    Pixbuf oriented = orientedWithin(std::move(loaded), maxEdge);
    if (!oriented || gdk_pixbuf_get_bits_per_sample(oriented.get()) != 8) return std::nullopt;
    return toRgbOverWhite(oriented.get());
}

} // namespace tools
