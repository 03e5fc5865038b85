#include "tools/screen-ocr/PngDecoder.h"

#include "tools/screen-ocr/BoxDownscaler.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace tools {

namespace {

// Everything a decode touches lives here, outside the frames libpng's error jump
// leaves, so that nothing is skipped when it is taken.
struct PngJob {
    OutOfTime outOfTime;
    std::FILE* file = nullptr;
    int maxEdge = 0;
    std::int64_t maxPixels = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool refused = false;
    std::vector<png_byte> rows;
    std::vector<png_bytep> rowStarts;
    std::optional<BoxDownscaler> scaler;
};

extern "C" void ignorePngWarning(png_structp, png_const_charp) {}
extern "C" void stopPngOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Reads the picture into `job.scaler`; libpng's errors jump out of it.
void readPicture(PngJob& job) {
    png_init_io(job.png, job.file);
    png_read_info(job.png, job.info);
    png_uint_32 width = png_get_image_width(job.png, job.info);
    png_uint_32 height = png_get_image_height(job.png, job.info);
    if (width == 0 || height == 0 || static_cast<std::int64_t>(width) * height > job.maxPixels) {
        job.refused = true;
        return;
    }
    // Every layout becomes eight-bit red, green, blue and alpha.
    png_set_expand(job.png);
    png_set_strip_16(job.png);
    png_set_gray_to_rgb(job.png);
    png_set_filler(job.png, 0xff, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    std::size_t rowBytes = png_get_rowbytes(job.png, job.info);
    if (rowBytes < static_cast<std::size_t>(width) * 4) {
        job.refused = true;
        return;
    }

    auto w = static_cast<int>(width);
    auto h = static_cast<int>(height);
    job.scaler.emplace(PixelSize{w, h}, boundedSize(w, h, job.maxEdge));
    if (passes == 1) {
        job.rows.resize(rowBytes);
        for (int y = 0; y < h; ++y) {
            if (spent(job.outOfTime)) {
                job.refused = true;
                return;
            }
            png_read_row(job.png, job.rows.data(), nullptr);
            job.scaler->addRow(job.rows.data(), 4);
        }
    } else {
        // Each pass of an interlaced picture fills in every row again: it is held whole.
        job.rows.resize(rowBytes * static_cast<std::size_t>(h));
        job.rowStarts.resize(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            job.rowStarts[static_cast<std::size_t>(y)] = job.rows.data() + rowBytes * static_cast<std::size_t>(y);
        png_read_image(job.png, job.rowStarts.data());
        for (png_bytep row : job.rowStarts) job.scaler->addRow(row, 4);
    }
    // Every row has arrived whole: what may follow the picture data is not read.
}

bool readGuarded(PngJob& job) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    readPicture(job);
    return true;
}

} // namespace

std::optional<DecodedImage> decodePng(std::FILE* file, int maxEdge, std::int64_t maxPixels, const OutOfTime& outOfTime) {
    PngJob job;
    job.outOfTime = outOfTime;
    job.file = file;
    job.maxEdge = maxEdge;
    job.maxPixels = maxPixels;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopPngOnError, ignorePngWarning);
    if (!job.png) return std::nullopt;
    job.info = png_create_info_struct(job.png);
    bool read = job.info && readGuarded(job);
    png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr);
    if (!read || job.refused || !job.scaler) return std::nullopt;
    return job.scaler->take();
}

} // namespace tools
