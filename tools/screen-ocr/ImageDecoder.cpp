#include "tools/screen-ocr/ImageDecoder.h"

#include "tools/screen-ocr/BoxDownscaler.h"
#include "tools/screen-ocr/JpegDecoder.h"
#include "tools/screen-ocr/PngDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, ObjectUnref>;
using Loader = std::unique_ptr<GdkPixbufLoader, ObjectUnref>;

enum class Format { png, jpeg, other };

Format formatOf(std::FILE* file) {
    std::array<unsigned char, 8> head{};
    std::size_t got = std::fread(head.data(), 1, head.size(), file);
    std::rewind(file);
    static constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got == 8 && std::memcmp(head.data(), pngSignature, 8) == 0) return Format::png;
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Format::jpeg;
    return Format::other;
}

// What the size-prepared handler learns and decides.
struct SizeCheck {
    int maxEdge = 0;
    bool refused = false;
};

// The loader announces the picture's size before it allocates anything for it:
// a picture over the cap is stopped there (a zero size ends the load), any
// other is asked for at the bounded size, which some formats decode straight to.
extern "C" void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > MAX_DECODE_PIXELS) {
        check->refused = true;
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    PixelSize bounded = boundedSize(width, height, check->maxEdge);
    if (bounded.width != width || bounded.height != height) gdk_pixbuf_loader_set_size(loader, bounded.width, bounded.height);
}

// The other formats, through the system's loaders, fed from the file in pieces.
Pixbuf loadOther(std::FILE* file, int maxEdge) {
    Loader loader(gdk_pixbuf_loader_new());
    SizeCheck check{maxEdge};
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &check);
    std::array<guchar, 64 * 1024> chunk{};
    bool fed = true;
    GError* error = nullptr;
    while (fed && !check.refused) {
        std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got == 0) break;
        fed = gdk_pixbuf_loader_write(loader.get(), chunk.data(), got, &error);
    }
    bool closed = gdk_pixbuf_loader_close(loader.get(), error == nullptr ? &error : nullptr);
    if (error != nullptr) g_error_free(error);
    if (!fed || !closed || check.refused || std::ferror(file)) return nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    return pixbuf ? Pixbuf(GDK_PIXBUF(g_object_ref(pixbuf))) : nullptr;
}

// The orientation tag may turn the picture a quarter, so the bound is checked again after.
Pixbuf orientedWithin(Pixbuf pixbuf, int maxEdge) {
    Pixbuf oriented(gdk_pixbuf_apply_embedded_orientation(pixbuf.get()));
    if (!oriented) return nullptr;
    int width = gdk_pixbuf_get_width(oriented.get());
    int height = gdk_pixbuf_get_height(oriented.get());
    PixelSize bounded = boundedSize(width, height, maxEdge);
    if (bounded.width == width && bounded.height == height) return oriented;
    return Pixbuf(gdk_pixbuf_scale_simple(oriented.get(), bounded.width, bounded.height, GDK_INTERP_BILINEAR));
}

DecodedImage toRgbOverWhite(GdkPixbuf* pixbuf) {
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // Same size in and out: the downscaler only lays the pixels over white.
    BoxDownscaler copy({width, height}, {width, height});
    for (int row = 0; row < height; ++row) copy.addRow(pixels + static_cast<std::ptrdiff_t>(row) * stride, channels);
    return copy.take();
}

std::optional<DecodedImage> decodeOther(std::FILE* file, int maxEdge) {
    Pixbuf loaded = loadOther(file, maxEdge);
    if (!loaded) return std::nullopt;
    Pixbuf oriented = orientedWithin(std::move(loaded), maxEdge);
    if (!oriented || gdk_pixbuf_get_bits_per_sample(oriented.get()) != 8) return std::nullopt;
    int channels = gdk_pixbuf_get_n_channels(oriented.get());
    if (channels != (gdk_pixbuf_get_has_alpha(oriented.get()) ? 4 : 3)) return std::nullopt;
    return toRgbOverWhite(oriented.get());
}

// The file for reading, when it is a regular file: opening a FIFO would wait for
// a writer for good, and a device has no end.
File openPicture(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    std::FILE* file = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ::fdopen(fd, "rb") : nullptr;
    if (!file) ::close(fd);
    return File(file);
}

} // namespace

std::optional<DecodedImage> decodeDownscaled(const std::string& path, int maxEdge) {
    File file = openPicture(path);
    if (!file) return std::nullopt;
    switch (formatOf(file.get())) {
    case Format::png: return decodePng(file.get(), maxEdge, MAX_DECODE_PIXELS);
    case Format::jpeg: return decodeJpeg(file.get(), maxEdge, MAX_DECODE_PIXELS);
    case Format::other: return decodeOther(file.get(), maxEdge);
    }
    return std::nullopt;
}

} // namespace tools
