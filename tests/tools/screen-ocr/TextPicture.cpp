/*
 * Draws black text with cairo and stores the result as a PNG, a JPEG, a WebP or an HEIC. Every
 * writer starts from draw(). The PNG is saved straight from the cairo surface, and the turned JPEG
 * is made from such a PNG, while the WebP, the progressive JPEG and the HEIC take a packed copy of
 * the pixels from argbPixels(). screenshotOfText() only builds a description, which can then be
 * given to any writer.
 */
#include "tests/tools/screen-ocr/TextPicture.h"

#include "platform/gfx/HeicWriter.h"
#include "tests/support/TempDir.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <webp/encode.h>

// jpeglib.h needs the standard C declarations first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <cstdint>
#include <vector>

#include <cstdlib>
#include <stdexcept>

namespace vesk::test {

namespace {

// The caller owns the returned surface and must release it with cairo_surface_destroy.
cairo_surface_t* draw(const TextPicture& picture) {
    auto format = picture.transparentBackground ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    cairo_surface_t* surface = cairo_image_surface_create(format, picture.width, picture.height);
    cairo_t* cr = cairo_create(surface);
    // A new ARGB32 surface starts fully transparent, but a new RGB24 one starts black, so black
    // text would vanish without this white fill.
    if (!picture.transparentBackground) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const auto& run : picture.runs) {
        cairo_set_font_size(cr, run.size);
        cairo_move_to(cr, run.x, run.baseline);
        cairo_show_text(cr, run.text.c_str());
    }
    cairo_destroy(cr);
    // Pending drawing has to reach memory before argbPixels() reads the surface's bytes directly.
    cairo_surface_flush(surface);
    return surface;
}

// An APP1 segment holding one EXIF field: orientation (0x0112) = 6, big-endian TIFF.
const unsigned char exifOrientation6[] = {
    0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,    0,    'M',  'M',  0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,
    0x00, 0x01, 0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

} // namespace

void writePng(const TextPicture& picture, const std::string& path) {
    cairo_surface_t* surface = draw(picture);
    auto status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    // The surface is already released here, so throwing leaks nothing. A surface that could not be
    // created also ends up here, because cairo reports its error again when asked to write it.
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path);
}

void writeTurnedJpeg(const TextPicture& picture, const std::string& path) {
    std::string png = path + ".upright.png";
    // The upright PNG stays on disk beside the result: for "a.jpg" it is "a.jpg.upright.png".
    writePng(picture, png);
    GdkPixbuf* upright = gdk_pixbuf_new_from_file(png.c_str(), nullptr);
    if (upright == nullptr) throw std::runtime_error("cannot read " + png);
    // The quarter turn swaps the sides, so an 800 × 200 picture is stored as 200 × 800 and only
    // the orientation tag tells a reader to turn it back.
    GdkPixbuf* stored = gdk_pixbuf_rotate_simple(upright, GDK_PIXBUF_ROTATE_COUNTERCLOCKWISE);
    gchar* bytes = nullptr;
    gsize size = 0;
    bool saved = gdk_pixbuf_save_to_buffer(stored, &bytes, &size, "jpeg", nullptr, "quality", "95", nullptr);
    g_object_unref(stored);
    g_object_unref(upright);
    if (!saved) throw std::runtime_error("cannot encode a JPEG");
    // The segment goes right after the start-of-image marker.
    std::string jpeg(bytes, size);
    g_free(bytes);
    // Offset 2 skips the two bytes of the marker. The length is passed explicitly because the
    // segment contains zero bytes, which would end a C string.
    jpeg.insert(2, reinterpret_cast<const char*>(exifOrientation6), sizeof exifOrientation6);
    writeFile(path, jpeg);
}

// The picture's pixels as cairo draws them: 32-bit ARGB, premultiplied, rows packed.
std::vector<std::uint32_t> argbPixels(const TextPicture& picture) {
    cairo_surface_t* surface = draw(picture);
    // The stride is in bytes and is cairo's choice, so rows are found through it rather than
    // through the width. The copy below drops any padding.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            std::uint32_t pixel = row[x];
            if (!picture.transparentBackground) pixel |= 0xFF000000u; // RGB24 leaves the top byte undefined
            // With a width of 800, the pixel at x 3, y 2 lands at index 2 * 800 + 3 = 1603.
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] = pixel;
        }
    }
    cairo_surface_destroy(surface);
    return pixels;
}

void writeWebp(const TextPicture& picture, const std::string& path, bool lossless) {
    std::vector<std::uint8_t> rgba;
    for (std::uint32_t pixel : argbPixels(picture)) {
        const std::uint32_t alpha = pixel >> 24;
        for (int shift : {16, 8, 0}) {
            const std::uint32_t premultiplied = (pixel >> shift) & 0xFF;
            // WebP takes straight alpha, so the premultiplication is undone: alpha 128 with a
            // stored 64 gives 64 * 255 / 128 = 127. A colour is at most its alpha, so the result
            // fits a byte, and alpha 0 is kept away from the division.
            rgba.push_back(static_cast<std::uint8_t>(alpha == 0 ? 0 : premultiplied * 255 / alpha));
        }
        rgba.push_back(static_cast<std::uint8_t>(alpha));
    }
    std::uint8_t* encoded = nullptr;
    const std::size_t size = lossless
                                 ? WebPEncodeLosslessRGBA(rgba.data(), picture.width, picture.height, picture.width * 4, &encoded)
                                 : WebPEncodeRGBA(rgba.data(), picture.width, picture.height, picture.width * 4, 90, &encoded);
    // The WebP encoders report failure by returning a size of 0.
    if (size == 0) throw std::runtime_error("cannot encode a WebP");
    writeFile(path, std::string(reinterpret_cast<const char*>(encoded), size));
    WebPFree(encoded);
}

void writeProgressiveJpeg(const TextPicture& picture, const std::string& path) {
    std::vector<std::uint32_t> pixels = argbPixels(picture);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before jpeg_create_compress, which may already report an
    // error. The standard handler ends the process on a fatal error instead of throwing.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. Quality and progression
    // come afterwards, because this call would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(picture.width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint32_t pixel = pixels[static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(picture.width) +
                                         static_cast<std::size_t>(x)];
            // Shifts of 16, 8 and 0 pick red, green and blue, and the cast keeps the low eight
            // bits. Alpha is dropped, so a picture with a transparent background would come out
            // black all over.
            for (int c = 0; c < 3; ++c) row[static_cast<std::size_t>(x * 3 + c)] = static_cast<JSAMPLE>(pixel >> (16 - 8 * c));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    writeFile(path, std::string(reinterpret_cast<const char*>(buffer), size));
    // libjpeg allocated the buffer with malloc, since it was given none, and leaves it to the
    // caller. Pointer and size are final only after jpeg_finish_compress.
    std::free(buffer);
}

bool writeHeic(const TextPicture& picture, const std::string& path) {
    if (!platform::heicEncoderAvailable()) return false;
    // The temporary vector lives until the end of this statement, so its data stays valid during
    // the call.
    auto heic = platform::encodeHeic(argbPixels(picture).data(), picture.width, picture.height, 0.9);
    if (!heic) throw std::runtime_error("cannot encode an HEIC");
    writeFile(path, *heic);
    return true;
}

TextPicture screenshotOfText(int width, int height) {
    static const char* words[] = {"window", "shows",     "text",     "browser", "page",     "several", "lines",  "words",
                                  "reader", "recognise", "quickly",  "pixels",  "settings", "account", "recent", "files",
                                  "today",  "message",   "calendar", "folder",  "notes",    "search"};
    constexpr int wordCount = sizeof words / sizeof words[0];
    TextPicture picture;
    picture.width = width;
    picture.height = height;
    // The fixed seed makes the same size give the same words on every run.
    unsigned seed = 7;
    // Unsigned arithmetic wraps by definition, and the shift discards the low bits, which repeat
    // quickly in this kind of generator.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // For a height of 200 the side bar gets baselines 60, 104 and 148, as 192 is past the limit of
    // 180. A height of 80 or less gives no rows.
    for (int row = 0; 60 + row * 44 < height - 20; ++row) {
        picture.runs.push_back(
            {std::string(words[next() % wordCount]) + " " + words[next() % wordCount], 24, 60.0 + row * 44, 18});
    }
    // The body draws from the same sequence as the side bar, so changing the number of side bar
    // rows changes the body's words too.
    for (int row = 0; 70 + row * 32 < height - 20; ++row) {
        std::string line;
        for (int word = 0; word < 10; ++word) line += std::string(words[next() % wordCount]) + " ";
        picture.runs.push_back({line, 340, 70.0 + row * 32, 22});
    }
    return picture;
}

} // namespace vesk::test
