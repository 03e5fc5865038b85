#include "tools/screen-ocr/ImageDecoder.h"

#include "platform/core/NamedFile.h"
#include "platform/gfx/SvgBounds.h"
#include "platform/gfx/SvgRender.h"
#include "platform/gfx/SvgSniff.h"
#include "tools/screen-ocr/BoxDownscaler.h"
#include "tools/screen-ocr/HeifDecoder.h"
#include "tools/screen-ocr/JpegDecoder.h"
#include "tools/screen-ocr/PngDecoder.h"
#include "tools/screen-ocr/WebpDecoder.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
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

enum class Format { png, jpeg, webp, heif, bmp, svg, other };

// The bytes a format is told by: a JPEG's, an HEIF box's, and far enough into a
// text to find an SVG's root element after a prologue.
constexpr std::size_t headBytes = 4096;

Format formatOf(std::string_view head) {
    if (head.starts_with("\x89PNG\r\n\x1a\n")) return Format::png;
    if (head.size() >= 3 && head.starts_with("\xFF\xD8\xFF")) return Format::jpeg;
    if (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "WEBP") return Format::webp;
    if (isHeif(head)) return Format::heif;
    if (head.starts_with("BM")) return Format::bmp;
    if (platform::startsLikeSvg(head)) return Format::svg;
    return Format::other;
}

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Whether a BMP file of `fileSize` bytes holds all the pixel data its header
// promises: the system loader shows a cut-off file's rows as though they were all.
bool bmpWhole(std::string_view head, std::uint64_t fileSize) {
    if (head.size() < 26) return false;
    const std::uint64_t dataStart = littleEndian(head, 10, 4);
    const std::uint32_t headerSize = littleEndian(head, 14, 4);
    std::uint64_t width = 0, height = 0, bitsPerPixel = 0, compression = 0, stored = 0;
    if (headerSize == 12) {
        width = littleEndian(head, 18, 2);
        height = littleEndian(head, 20, 2);
        bitsPerPixel = littleEndian(head, 24, 2);
    } else {
        if (head.size() < 38) return false;
        width = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(littleEndian(head, 18, 4))));
        height = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(littleEndian(head, 22, 4))));
        bitsPerPixel = littleEndian(head, 28, 2);
        compression = littleEndian(head, 30, 4);
        stored = littleEndian(head, 34, 4);
    }
    // Rows of whole 32-bit words, when the pixels are stored plainly; a run-length
    // file says its data's size, or at least the file's.
    const bool plain = compression == 0 || compression == 3 || compression == 6;
    const std::uint64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    std::uint64_t needed = plain ? rowBytes * height : stored;
    if (!plain && needed == 0) return littleEndian(head, 2, 4) <= fileSize;
    return dataStart + needed <= fileSize;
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

// Whether the system loader took the data for an SVG document, which is drawn
// only once it is bounded.
bool loadsAsSvg(GdkPixbufLoader* loader) {
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    if (!format) return false;
    gchar* name = gdk_pixbuf_format_get_name(format);
    const bool svg = name && std::string_view(name) == "svg";
    g_free(name);
    return svg;
}

// Feeds the system loaders piece by piece from `next`, which fills a buffer and
// says how much it gave (0 at the end). A document they find to be SVG is cut
// off after its first piece, which ends it unparsed: SVG is drawn only apart,
// once bounded.
template <typename Next>
Pixbuf load(Loader loader, int maxEdge, const OutOfTime& outOfTime, Next next) {
    SizeCheck check{maxEdge};
    g_signal_connect(loader.get(), "size-prepared", G_CALLBACK(onSizePrepared), &check);
    std::array<guchar, 64 * 1024> chunk{};
    bool fed = true;
    bool stopped = false;
    GError* error = nullptr;
    while (fed && !check.refused) {
        std::size_t got = next(chunk.data(), chunk.size());
        if (got == 0) break;
        fed = gdk_pixbuf_loader_write(loader.get(), chunk.data(), got, &error);
        if (fed && loadsAsSvg(loader.get())) stopped = true;
        if (stopped || spent(outOfTime)) break;
    }
    bool closed = gdk_pixbuf_loader_close(loader.get(), error == nullptr ? &error : nullptr);
    if (error != nullptr) g_error_free(error);
    if (!fed || !closed || check.refused || stopped || spent(outOfTime)) return nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    return pixbuf ? Pixbuf(GDK_PIXBUF(g_object_ref(pixbuf))) : nullptr;
}

// The other formats, through the system's loaders, fed from the file in pieces.
Pixbuf loadFile(std::FILE* file, int maxEdge, const OutOfTime& outOfTime) {
    Pixbuf pixbuf = load(Loader(gdk_pixbuf_loader_new()), maxEdge, outOfTime,
                         [&](guchar* buffer, std::size_t size) { return std::fread(buffer, 1, size, file); });
    return std::ferror(file) ? nullptr : std::move(pixbuf);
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

std::optional<DecodedImage> fromPixbuf(Pixbuf loaded, int maxEdge) {
    if (!loaded) return std::nullopt;
    Pixbuf oriented = orientedWithin(std::move(loaded), maxEdge);
    if (!oriented || gdk_pixbuf_get_bits_per_sample(oriented.get()) != 8) return std::nullopt;
    int channels = gdk_pixbuf_get_n_channels(oriented.get());
    if (channels != (gdk_pixbuf_get_has_alpha(oriented.get()) ? 4 : 3)) return std::nullopt;
    return toRgbOverWhite(oriented.get());
}

// The rest of the file from its start, for the decoders that take a picture whole.
std::optional<std::string> wholeFile(std::FILE* file, std::size_t size) {
    std::string bytes(size, '\0');
    if (std::fread(bytes.data(), 1, size, file) != size) return std::nullopt;
    return bytes;
}

// Premultiplied pixels laid over white: what is left of white under each is its cover's complement.
DecodedImage overWhite(const platform::SvgRaster& raster) {
    DecodedImage image{raster.width, raster.height, {}};
    image.rgb.reserve(raster.pixels.size() * 3);
    for (std::uint32_t pixel : raster.pixels) {
        const std::uint32_t uncovered = 255 - (pixel >> 24);
        for (int shift : {16, 8, 0}) image.rgb.push_back(static_cast<std::uint8_t>(((pixel >> shift) & 0xFF) + uncovered));
    }
    return image;
}

std::optional<DecodedImage> decodeSvg(std::FILE* file, std::size_t size, int maxEdge, const OutOfTime& outOfTime) {
    auto bytes = wholeFile(file, size);
    if (!bytes) return std::nullopt;
    platform::SvgText text = platform::svgText(*bytes);
    if (!text.ok()) return std::nullopt;
    platform::SvgRenderLimits drawing;
    drawing.seconds = MAX_SVG_DRAW_SECONDS;
    drawing.memoryBytes = MAX_SVG_DRAW_BYTES;
    drawing.embeddedPixels = MAX_DECODE_PIXELS;
    drawing.stop = outOfTime;
    // Drawn at the bounded size, whatever size the document claims; the claim is held to the pixel bound all the same.
    platform::SvgRendered rendered =
        platform::renderSvgApart(text.document, maxEdge, false, std::numeric_limits<int>::max(), drawing);
    if (!rendered.raster) return std::nullopt;
    const platform::Size claimed = rendered.raster->intrinsic;
    if (claimed.width * claimed.height > static_cast<double>(MAX_DECODE_PIXELS)) return std::nullopt;
    return overWhite(*rendered.raster);
}

} // namespace

std::optional<DecodedImage> decodeDownscaled(const std::string& path, int maxEdge, const OutOfTime& outOfTime) {
    // Never waits on a FIFO nor reads a device without end: a regular file only.
    platform::OpenedNamedFile opened = platform::openNamedFile(path, MAX_IMAGE_FILE_BYTES);
    if (opened.fault != platform::NamedFileFault::none) return std::nullopt;
    File file(::fdopen(opened.descriptor, "rb"));
    if (!file) {
        ::close(opened.descriptor);
        return std::nullopt;
    }
    std::string head(headBytes, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    std::rewind(file.get());
    switch (formatOf(head)) {
    case Format::png: return decodePng(file.get(), maxEdge, MAX_DECODE_PIXELS, outOfTime);
    case Format::jpeg: return decodeJpeg(file.get(), maxEdge, MAX_DECODE_PIXELS, outOfTime);
    case Format::webp:
        if (auto bytes = wholeFile(file.get(), opened.size)) return decodeWebp(*bytes, maxEdge, MAX_DECODE_PIXELS);
        return std::nullopt;
    case Format::heif:
        if (auto bytes = wholeFile(file.get(), opened.size)) return decodeHeif(*bytes, maxEdge, MAX_DECODE_PIXELS);
        return std::nullopt;
    case Format::svg: return decodeSvg(file.get(), opened.size, maxEdge, outOfTime);
    case Format::bmp:
        if (!bmpWhole(head, opened.size)) return std::nullopt;
        return fromPixbuf(loadFile(file.get(), maxEdge, outOfTime), maxEdge);
    case Format::other: return fromPixbuf(loadFile(file.get(), maxEdge, outOfTime), maxEdge);
    }
    return std::nullopt;
}

} // namespace tools
