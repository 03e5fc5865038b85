/*
 * Decodes PNG and SVG into a cairo surface and paints it at a size in points kept apart from its
 * pixel count. Reading picks the decoder by content, and both decoders fill the same three fields:
 * the pixels, an empty list of halved copies and the size. Painting measures how small the picture
 * will come out on the device and takes a suitable halved copy, making it on first need. Copies of
 * an image share pixels and halved copies, while each has its own size.
 */
#include "platform/gfx/Image.h"

#include "platform/core/NamedFile.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/SvgBounds.h"
#include "platform/gfx/SvgRender.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// The texts lack a subject ("is too large"), so a caller can put the file's name in front. A null
// `reason` means the caller does not want one.
bool fault(std::string* reason, const char* text) {
    if (reason) *reason = text;
    return false;
}

void tooLarge(std::string* reason, int largestSide) {
    if (reason) *reason = "is larger than " + std::to_string(largestSide) + " pixels a side";
}

// A read position over borrowed bytes, which must outlive the decode.
struct PngSource {
    const std::string* bytes;
    std::size_t offset = 0;
};

cairo_status_t readPngBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<PngSource*>(closure);
    // The offset never passes the size, so this subtraction cannot wrap. A short read fails the
    // whole decode instead of handing over a partial block.
    if (source->bytes->size() - source->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes->data() + source->offset, length);
    source->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Needs four bytes from `at` on. Each goes through unsigned char first, since a signed char of
// 0x80 or more would smear ones over the higher bits. The bytes 00 00 01 90 give 400.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

constexpr unsigned char pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

} // namespace

std::optional<Image> Image::read(const std::string& path, std::string* reason, int largestSide) {
    NamedFileText file = readNamedFile(path, maxFileBytes);
    if (file.fault == NamedFileFault::tooLarge) {
        fault(reason, "is too large");
        return std::nullopt;
    }
    if (file.fault == NamedFileFault::notRegular) {
        fault(reason, "is not a regular file");
        return std::nullopt;
    }
    // The two faults with a message of their own are handled above; any other ends here.
    if (!file.ok()) {
        fault(reason, "cannot be read");
        return std::nullopt;
    }
    const std::string& bytes = file.bytes;
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) return decodePng(bytes, reason, largestSide);
    return decodeSvg(bytes, reason, largestSide);
}

std::optional<Image> Image::decodePng(const std::string& bytes, std::string* reason, int largestSide) {
    // The header gives the size before anything is allocated for the pixels.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), pngSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        fault(reason, "is not PNG data");
        return std::nullopt;
    }
    // A PNG opens with 8 signature bytes, a 4-byte length and the name IHDR, which puts the width
    // at 16 and the height at 20; hence the 24 bytes demanded above.
    std::uint32_t width = bigEndian(bytes, 16), height = bigEndian(bytes, 20);
    if (width == 0 || height == 0) {
        fault(reason, "has no pixels");
        return std::nullopt;
    }
    // Compared unsigned, so that a header value of 2^31 or more counts as too large and not as
    // negative.
    if (width > static_cast<std::uint32_t>(largestSide) || height > static_cast<std::uint32_t>(largestSide)) {
        tooLarge(reason, largestSide);
        return std::nullopt;
    }
    PngSource source{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPngBytes, &source);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // cairo hands back a surface object even on failure, and it still has to be destroyed.
        cairo_surface_destroy(surface);
        fault(reason, "does not decode as PNG");
        return std::nullopt;
    }
    Image image;
    image.pixels_.reset(surface, cairo_surface_destroy);
    // Made here and not on first use, so that copies taken before any drawing share one list.
    image.levels_ = std::make_shared<std::vector<std::shared_ptr<cairo_surface_t>>>();
    image.size_ = {static_cast<double>(width), static_cast<double>(height)};
    return image;
}

std::optional<Image> Image::decodeSvg(const std::string& bytes, std::string* reason, int largestSide) {
    SvgText text = svgText(bytes);
    if (!text.ok()) {
        if (reason) *reason = *text.fault;
        return std::nullopt;
    }
    // Drawn once, apart from this process and within its limits, at a size that
    // stays sharp at every size a picture is drawn at here.
    SvgRenderLimits drawing;
    // Widened before multiplying, as the square of a side above 46,340 would not fit in 32 bits.
    drawing.embeddedPixels = std::min(drawing.embeddedPixels, std::int64_t{largestSide} * largestSide);
    SvgRendered rendered = renderSvgApart(text.document, std::min(svgRasterSide, largestSide), true, largestSide, drawing);
    if (!rendered.raster) {
        if (reason) *reason = rendered.fault;
        return std::nullopt;
    }
    const SvgRaster& raster = *rendered.raster;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, raster.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        fault(reason, "does not decode as SVG");
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row: the raster is packed, while cairo's rows may carry padding.
    for (int row = 0; row < raster.height; ++row)
        std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride,
                    raster.pixels.data() + static_cast<std::size_t>(row) * raster.width,
                    static_cast<std::size_t>(raster.width) * 4);
    cairo_surface_mark_dirty(surface);
    Image image;
    image.pixels_.reset(surface, cairo_surface_destroy);
    image.levels_ = std::make_shared<std::vector<std::shared_ptr<cairo_surface_t>>>();
    // The intrinsic size and not the raster's; paint bridges the two by scaling.
    image.size_ = raster.intrinsic;
    return image;
}

int Image::pixelWidth() const { return pixels_ ? cairo_image_surface_get_width(pixels_.get()) : 0; }

int Image::pixelHeight() const { return pixels_ ? cairo_image_surface_get_height(pixels_.get()) : 0; }

// `coverage` is the number of device pixels per picture pixel. The result is borrowed from this
// image, which keeps it alive.
cairo_surface_t* Image::levelFor(double coverage) const {
    // Bilinear filtering is smooth down to half size; smaller draws take a
    // halved copy, each made once with a box filter over the one above.
    cairo_surface_t* level = pixels_.get();
    std::size_t index = 0;
    while (coverage < 0.5) {
        int width = cairo_image_surface_get_width(level), height = cairo_image_surface_get_height(level);
        // A side of one pixel would halve to zero, so the last copy made serves all smaller draws.
        if (width < 2 || height < 2) break;
        if (index == levels_->size()) {
            cairo_surface_t* half = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width / 2, height / 2);
            cairo_t* draw = cairo_create(half);
            // Odd sides round down, so the scale is taken from the real sizes: 5 pixels go into 2
            // at 0.4, where a fixed 0.5 would cut off the last column.
            cairo_scale(draw, static_cast<double>(width / 2) / width, static_cast<double>(height / 2) / height);
            cairo_set_source_surface(draw, level, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(draw), CAIRO_FILTER_GOOD);
            cairo_set_operator(draw, CAIRO_OPERATOR_SOURCE);
            cairo_paint(draw);
            cairo_destroy(draw);
            levels_->emplace_back(half, cairo_surface_destroy);
        }
        // Each step halves the picture and so doubles the coverage: 0.2 becomes 0.4, then 0.8, and
        // the quarter-size copy is returned.
        level = (*levels_)[index++].get();
        coverage *= 2;
    }
    return level;
}

void Image::paint(cairo_t* cr, double alpha) const {
    if (!(size_.width > 0) || !(size_.height > 0)) return;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size_.width, size_.height);
    cairo_clip(cr);
    if (pixels_) {
        // How many device pixels one pixel of the picture covers, along x.
        double dx = size_.width / pixelWidth(), dy = 0;
        // A 1024-pixel picture 32 points wide, drawn at 2 device pixels a point, gives 0.0625;
        // levelFor then halves three times and returns 128 pixels for the 64 needed. Taking the
        // vector's length keeps this right under rotation.
        cairo_user_to_device_distance(cr, &dx, &dy);
        cairo_surface_t* level = levelFor(std::hypot(dx, dy));
        cairo_surface_flush(level);
        // Uses the chosen copy's own dimensions, so whichever one is drawn fills exactly the same
        // size.
        cairo_scale(cr, size_.width / cairo_image_surface_get_width(level), size_.height / cairo_image_surface_get_height(level));
        cairo_set_source_surface(cr, level, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

Image Image::tinted(const Color& color, double scale) const {
    if (!(size_.width > 0) || !(size_.height > 0) || !(scale > 0)) return *this;
    int width = std::max(1, static_cast<int>(std::ceil(size_.width * scale)));
    int height = std::max(1, static_cast<int>(std::ceil(size_.height * scale)));
    // A capped side is not cropped: the scale below comes from the final pixel size, so the whole
    // picture still fits.
    width = std::min(width, maxSide), height = std::min(height, maxSide);
    Bitmap canvas(width, height);
    {
        // The context lives in a scope of its own, so that its destructor flushes the drawing
        // before the surface is handed on.
        GraphicsContext context(canvas, 1);
        cairo_t* cr = context.cairo();
        cairo_save(cr);
        cairo_scale(cr, width / size_.width, height / size_.height);
        paint(cr, 1);
        cairo_restore(cr);
        // Atop paints only where the canvas already has coverage and keeps that coverage, so the
        // rectangle's colour takes on the picture's shape.
        context.setCompositing(Compositing::sourceAtop);
        context.fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)}, color);
    }
    Image image;
    cairo_surface_t* surface = canvas.surface();
    // The new image needs its own reference, because the canvas goes away when this function
    // returns.
    cairo_surface_reference(surface);
    image.pixels_.reset(surface, cairo_surface_destroy);
    image.levels_ = std::make_shared<std::vector<std::shared_ptr<cairo_surface_t>>>();
    image.size_ = size_;
    return image;
}

} // namespace platform
