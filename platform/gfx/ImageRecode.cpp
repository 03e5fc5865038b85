/*
 * Converts pictures between encodings by way of a buffer of 32-bit pixels. TIFF bytes are read by
 * libtiff into RGBA words, have their colours divided by alpha again, and go to gdk-pixbuf to be
 * written as PNG. In the other direction a gdk-pixbuf loader decodes the picture into ARGB words,
 * which encodeTiff writes out. Each decoder compares the claimed size with recodeMaxPixels before
 * the pixel vector is sized, and a failed step comes out as an empty optional.
 */
#include "platform/gfx/ImageRecode.h"

#include "platform/gfx/TiffInMemory.h"
#include "platform/gfx/TiffWriter.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <tiffio.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {
namespace {

struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
struct LoaderUnref {
    void operator()(GdkPixbufLoader* loader) const { g_object_unref(loader); }
};

// The loader says the picture's size before it allocates for it: one past the
// bound is stopped there (a zero size ends the load).
extern "C" void refuseHuge(GdkPixbufLoader* loader, int width, int height, gpointer refused) {
    // The product is taken in 64 bits because two int sides can overflow 32: 65536 by 65536 would
    // wrap to 0 and pass. A picture of exactly 8192 by 8192 still goes through.
    if (width > 0 && height > 0 && static_cast<std::int64_t>(width) * height <= recodeMaxPixels) return;
    *static_cast<bool*>(refused) = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// The picture's first frame as straight ARGB pixels, rows top to bottom.
bool decodeArgb(std::string_view bytes, int& width, int& height, std::vector<std::uint32_t>& argb) {
    std::unique_ptr<GdkPixbufLoader, LoaderUnref> loader(gdk_pixbuf_loader_new());
    if (!loader) return false;
    bool refused = false;
    // The handler runs from inside the write or close below, so `refused` is settled by the time
    // it is read.
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(refuseHuge), &refused);
    GError* error = nullptr;
    const bool fed = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error);
    // Close is called even after a failed write, since a loader has to be closed before its last
    // reference goes. A GError that is already set must not be handed to a second call, so close
    // gets the pointer only while it is still null.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), error == nullptr ? &error : nullptr);
    g_clear_error(&error);
    // The loader owns this pixbuf and it is only borrowed here, so it is not wrapped in
    // PixbufUnref and must not be used once `loader` is gone.
    GdkPixbuf* pixbuf = fed && closed && !refused ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (!pixbuf || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        return false;
    width = gdk_pixbuf_get_width(pixbuf);
    height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (width <= 0 || height <= 0 || channels < (alpha ? 4 : 3)) return false;
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // Rows may end in padding, so a row is found by the stride and not by width times
        // channels.
        const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const guchar* p = row + static_cast<std::ptrdiff_t>(x) * channels;
            // Without an alpha channel p[3] would belong to the next pixel, so such a picture
            // counts as opaque: bytes 0x10 0x20 0x30 become 0xFF102030.
            const std::uint32_t a = alpha ? p[3] : 255;
            argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                (a << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    }
    return true;
}

// The first page as straight (not premultiplied) RGBA rows, top row first.
bool readRgba(std::string_view bytes, std::uint32_t& width, std::uint32_t& height, std::vector<std::uint32_t>& raster) {
    auto file = TiffInMemory::reading(bytes);
    auto tiff = file.open();
    if (!tiff) return false;
    char message[1024] = {};
    // libtiff writes its reason for a refusal into this buffer and expects room for 1024
    // characters; the text itself is dropped.
    if (!TIFFRGBAImageOK(tiff.get(), message)) return false;
    if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
        return false;
    if (width == 0 || height == 0 || static_cast<std::int64_t>(width) * height > recodeMaxPixels) return false;
    raster.assign(static_cast<std::size_t>(width) * height, 0);
    // Row 0 has to be the top row, as tiffAsPng copies rows in order, while libtiff's plain RGBA
    // call puts the origin at the lower left. The final 0 lets the reader carry on past a read
    // error instead of stopping at the first.
    return TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 0) != 0;
}

// The reader premultiplies colour by alpha whatever the file held; PNG keeps them apart.
guchar straight(std::uint32_t premultiplied, std::uint32_t alpha) {
    // Nothing can be recovered from a fully transparent pixel, and dividing by its alpha is not
    // possible. Otherwise half of alpha is added to round: 64 at alpha 128 gives (16320 + 64) /
    // 128 = 128. The cap catches a colour above its alpha, such as 130 at 128, which would come to
    // 259.
    if (alpha == 0) return 0;
    return static_cast<guchar>(std::min<std::uint32_t>(255, (premultiplied * 255 + alpha / 2) / alpha));
}

} // namespace

std::optional<std::string> tiffAsPng(std::string_view tiff) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> raster;
    if (tiff.empty() || !readRgba(tiff, width, height, raster)) return std::nullopt;

    std::unique_ptr<GdkPixbuf, PixbufUnref> pixbuf(
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(width), static_cast<int>(height)));
    if (!pixbuf) return std::nullopt;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    for (std::uint32_t y = 0; y < height; ++y) {
        guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t p = raster[static_cast<std::size_t>(y) * width + x];
            // libtiff packs the four channels into one word, while the pixbuf wants them as
            // separate bytes in the order R, G, B, A; the TIFFGet macros pick them out whatever
            // the machine's byte order.
            std::uint32_t a = TIFFGetA(p);
            row[4 * x] = straight(TIFFGetR(p), a);
            row[4 * x + 1] = straight(TIFFGetG(p), a);
            row[4 * x + 2] = straight(TIFFGetB(p), a);
            row[4 * x + 3] = static_cast<guchar>(a);
        }
    }

    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // The null after `error` ends the list of PNG options, which is empty here.
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", &error, nullptr)) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // PNG data holds zero bytes, so the copy goes by size and not by a terminator. The buffer is
    // GLib's and is released with g_free once copied.
    std::string png(buffer, size);
    g_free(buffer);
    if (png.empty()) return std::nullopt;
    return png;
}

std::optional<std::string> imageAsTiff(std::string_view picture) {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    if (picture.empty() || !decodeArgb(picture, width, height, argb)) return std::nullopt;
    return encodeTiff(argb.data(), width, height);
}

} // namespace platform
