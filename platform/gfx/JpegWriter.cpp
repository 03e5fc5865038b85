/*
 * Encodes 32-bit pixels as a JPEG in memory with libjpeg, one row at a time. `encodeJpeg` checks
 * the arguments and owns the compressor, the row buffer and the output, while `compress` sets the
 * parameters and feeds the rows. A fatal libjpeg error raised during `compress` jumps back to its
 * start and makes it return false, and the compressor is destroyed on either outcome.
 */
#include "platform/gfx/JpegWriter.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace platform {

namespace {

// libjpeg reports fatal errors through a callback that must not return; it jumps
// back to the encoder, which then gives up cleanly.
struct ErrorTrap {
    // This must stay the first member: libjpeg hands back the address of `manager`, and `giveUp`
    // casts it to the whole ErrorTrap.
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

void giveUp(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->back, 1); }
void stayQuiet(j_common_ptr, int) {}

struct Output {
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // libjpeg's memory destination allocates with malloc, so the bytes go back through free.
    ~Output() { std::free(bytes); }
};

// Separate from encodeJpeg so that no object with a destructor lives in the frame
// that setjmp returns to twice.
bool compress(jpeg_compress_struct& info, ErrorTrap& trap, Output& out, const std::uint32_t* pixels, int width, int height,
              int quality, std::vector<unsigned char>& row) {
    // The jump target has to be set before the libjpeg calls below, which may use it.
    if (setjmp(trap.back)) return false;
    jpeg_mem_dest(&info, &out.bytes, &out.size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. They also overwrite the
    // quality tables and the transform, so those are chosen afterwards.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_IFAST; // the fast transform: screenshots are looked at, not archived
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what moves this loop on.
    while (info.next_scanline < info.image_height) {
        const std::uint32_t* source = pixels + static_cast<std::size_t>(info.next_scanline) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb = source[x];
            // Each cast keeps the low eight bits, so 0xFF102030 is stored as 0x10, 0x20, 0x30 and
            // alpha falls away.
            row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(argb >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(argb >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(argb);
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

std::optional<std::string> encodeJpeg(const std::uint32_t* pixels, int width, int height, double quality) {
    if (!pixels || width < 1 || height < 1 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION) return std::nullopt;
    // Clamping would let a NaN through to the rounding.
    if (!std::isfinite(quality)) return std::nullopt;
    int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    jpeg_compress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = giveUp;
    trap.manager.emit_message = stayQuiet;
    jpeg_create_compress(&info);
    Output out;
    // libjpeg's scale starts at 1, so a quality of 0.004, which rounds to 0 percent, is raised to
    // 1.
    bool done = compress(info, trap, out, pixels, width, height, std::max(percent, 1), row);
    jpeg_destroy_compress(&info);
    if (!done || !out.bytes || out.size == 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.bytes), out.size);
}

} // namespace platform
