// The top rows of a PNG, decoded row by row and no further.
#include "platform/gfx/Image.h"

#include <cairo.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Everything a decode touches lives here, outside the frames libpng's error
// jump leaves, so that nothing is skipped when it is taken.
struct TopJob {
    const std::string* bytes = nullptr;
    std::size_t offset = 0;
    int rows = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Set when the ordinary decoder should take the picture instead.
    bool whole = false;
    int width = 0;
    int height = 0;
    std::vector<png_byte> row;
    // Owned by the job until an image takes it over or the fallback destroys it.
    cairo_surface_t* surface = nullptr;
};

extern "C" void ignoreTopWarning(png_structp, png_const_charp) {}
// libpng does not allow an error handler to return, so this jumps back to the setjmp in
// readTopGuarded.
extern "C" void stopTopOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void readTopBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* job = static_cast<TopJob*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below never runs past the end of the bytes.
    if (job->bytes->size() - job->offset < length) png_error(png, "truncated");
    std::memcpy(data, job->bytes->data() + job->offset, length);
    job->offset += length;
}

// Straight red, green, blue and alpha bytes as cairo's premultiplied native words.
void premultiply(const png_byte* rgba, std::uint32_t* argb, int width) {
    for (int x = 0; x < width; ++x, rgba += 4) {
        const unsigned a = rgba[3];
        // Adding 127 rounds to the nearest value: 100 at alpha 128 is 12,927 / 255, giving 50.
        // Full alpha leaves a colour unchanged.
        auto times = [a](unsigned c) { return (c * a + 127) / 255; };
        argb[x] = (std::uint32_t(a) << 24) | (times(rgba[0]) << 16) | (times(rgba[1]) << 8) | times(rgba[2]);
    }
}

// Must run under readTopGuarded, since any libpng call here may jump out. The order matters: the
// header is read first, then the conversions are requested, and only after the update does the row
// size reflect them.
void readTop(TopJob& job) {
    png_set_read_fn(job.png, &job, readTopBytes);
    png_read_info(job.png, job.info);
    job.width = static_cast<int>(png_get_image_width(job.png, job.info));
    job.height = static_cast<int>(png_get_image_height(job.png, job.info));
    if (png_get_interlace_type(job.png, job.info) != PNG_INTERLACE_NONE || job.rows >= job.height || job.width > Image::maxSide ||
        job.height > Image::maxSide) {
        job.whole = true;
        return;
    }
    // Every layout becomes eight-bit red, green, blue and alpha.
    png_set_expand(job.png);
    png_set_strip_16(job.png);
    png_set_gray_to_rgb(job.png);
    // Adds an opaque alpha byte to pictures without alpha; those that have one keep it.
    png_set_filler(job.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(job.png, job.info);
    // premultiply reads four bytes a pixel, so a shorter row must stop the decode.
    if (png_get_rowbytes(job.png, job.info) < static_cast<std::size_t>(job.width) * 4) png_error(job.png, "row size");
    job.row.resize(png_get_rowbytes(job.png, job.info));
    job.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.width, job.rows);
    if (cairo_surface_status(job.surface) != CAIRO_STATUS_SUCCESS) png_error(job.png, "no surface");
    unsigned char* data = cairo_image_surface_get_data(job.surface);
    const int stride = cairo_image_surface_get_stride(job.surface);
    cairo_surface_flush(job.surface);
    for (int y = 0; y < job.rows; ++y) {
        png_read_row(job.png, job.row.data(), nullptr);
        premultiply(job.row.data(), reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), job.width);
    }
    cairo_surface_mark_dirty(job.surface);
}

bool readTopGuarded(TopJob& job) {
    // Returns 0 when first called and non-zero after an error jump. This frame has to stay active
    // while readTop runs, or the jump would have nowhere to land.
    if (setjmp(png_jmpbuf(job.png))) return false;
    readTop(job);
    return true;
}

} // namespace

std::optional<Image> Image::decodePngTop(const std::string& bytes, int rows, std::string* reason) {
    // A request for zero or fewer rows still yields one, as a surface needs some height.
    if (rows < 1) rows = 1;
    // The header's checks are the whole decoder's.
    if (bytes.size() < 24) return decodePng(bytes, reason);
    TopJob job;
    job.bytes = &bytes;
    job.rows = rows;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopTopOnError, ignoreTopWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    const bool read = job.png && job.info && readTopGuarded(job);
    // Runs after success and failure alike; each struct is passed only if it was made.
    png_destroy_read_struct(job.png ? &job.png : nullptr, job.info ? &job.info : nullptr, nullptr);
    if (!read || job.whole) {
        if (job.surface) cairo_surface_destroy(job.surface);
        // Starts again from the first byte, so a failure in the top rows gets its reason from the
        // whole decoder.
        return decodePng(bytes, reason);
    }
    Image image;
    image.pixels_.reset(job.surface, cairo_surface_destroy);
    image.levels_ = std::make_shared<std::vector<std::shared_ptr<cairo_surface_t>>>();
    // The height is the number of rows decoded, not the picture's full height.
    image.size_ = {static_cast<double>(job.width), static_cast<double>(job.rows)};
    return image;
}

} // namespace platform
