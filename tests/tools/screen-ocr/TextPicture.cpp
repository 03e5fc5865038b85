#include "tests/tools/screen-ocr/TextPicture.h"

#include "tests/support/TempDir.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <stdexcept>

namespace vesk::test {

namespace {

cairo_surface_t* draw(const TextPicture& picture) {
    auto format = picture.transparentBackground ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    cairo_surface_t* surface = cairo_image_surface_create(format, picture.width, picture.height);
    cairo_t* cr = cairo_create(surface);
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
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path);
}

void writeTurnedJpeg(const TextPicture& picture, const std::string& path) {
    std::string png = path + ".upright.png";
    writePng(picture, png);
    GdkPixbuf* upright = gdk_pixbuf_new_from_file(png.c_str(), nullptr);
    if (upright == nullptr) throw std::runtime_error("cannot read " + png);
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
    jpeg.insert(2, reinterpret_cast<const char*>(exifOrientation6), sizeof exifOrientation6);
    writeFile(path, jpeg);
}

TextPicture screenshotOfText(int width, int height) {
    static const char* words[] = {"window", "shows",     "text",     "browser", "page",     "several", "lines",  "words",
                                  "reader", "recognise", "quickly",  "pixels",  "settings", "account", "recent", "files",
                                  "today",  "message",   "calendar", "folder",  "notes",    "search"};
    constexpr int wordCount = sizeof words / sizeof words[0];
    TextPicture picture;
    picture.width = width;
    picture.height = height;
    unsigned seed = 7;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int row = 0; 60 + row * 44 < height - 20; ++row) {
        picture.runs.push_back(
            {std::string(words[next() % wordCount]) + " " + words[next() % wordCount], 24, 60.0 + row * 44, 18});
    }
    for (int row = 0; 70 + row * 32 < height - 20; ++row) {
        std::string line;
        for (int word = 0; word < 10; ++word) line += std::string(words[next() % wordCount]) + " ";
        picture.runs.push_back({line, 340, 70.0 + row * 32, 22});
    }
    return picture;
}

} // namespace vesk::test
