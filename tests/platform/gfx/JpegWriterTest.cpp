/*
 * Encodes small pictures as JPEG and checks size, colour, the effect of quality and the refused
 * inputs. Pixels go in as 32-bit ARGB words, and the colour test reads the result back through
 * libjpeg as packed RGB.
 */
#include "platform/gfx/JpegWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

// Expects a valid JPEG: libjpeg's standard error handler ends the process on a fatal error, so
// there is no failure result.
Decoded decode(const std::string& bytes) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before the decompressor is created, since creation can
    // already report through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Reading the header sets a default output format, so this choice must come after it and
    // before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    Decoded out{static_cast<int>(info.output_width), static_cast<int>(info.output_height), {}};
    out.rgb.resize(static_cast<std::size_t>(out.width * out.height * 3));
    // Each call advances output_scanline, which also picks the row to fill next.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) * static_cast<std::size_t>(out.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

TEST(JpegWriter, WritesThePictureAtItsSizeAndColours) {
    // Left half red, right half blue, 32 by 16.
    std::vector<std::uint32_t> pixels(32 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) pixels[static_cast<std::size_t>(y * 32 + x)] = x < 16 ? 0xFFFF0000u : 0xFF0000FFu;
    auto jpeg = platform::encodeJpeg(pixels.data(), 32, 16, 0.7);
    ASSERT_TRUE(jpeg);
    Decoded image = decode(*jpeg);
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 16);
    auto at = [&](int x, int y, int channel) { return image.rgb[static_cast<std::size_t>((y * 32 + x) * 3 + channel)]; };
    // Columns 4 and 28 lie far from the colour edge at 16, where compression smears red into blue;
    // the limits are loose because values shift.
    EXPECT_GT(at(4, 8, 0), 200);
    EXPECT_LT(at(4, 8, 2), 60);
    EXPECT_GT(at(28, 8, 2), 200);
    EXPECT_LT(at(28, 8, 0), 60);
}

TEST(JpegWriter, AHigherQualityKeepsMoreBytes) {
    std::vector<std::uint32_t> noise(64 * 64);
    std::uint32_t state = 7;
    for (auto& pixel : noise) {
        // A fixed seed gives the same noise on every run, and noise compresses badly, so the
        // quality setting shows clearly in the size.
        state = state * 1664525u + 1013904223u;
        pixel = 0xFF000000u | (state >> 8);
    }
    auto small = platform::encodeJpeg(noise.data(), 64, 64, 0.1);
    auto large = platform::encodeJpeg(noise.data(), 64, 64, 1.0);
    ASSERT_TRUE(small && large);
    EXPECT_LT(small->size(), large->size());
}

TEST(JpegWriter, RefusesPicturesWithoutPixels) {
    std::uint32_t pixel = 0xFFFFFFFFu;
    EXPECT_FALSE(platform::encodeJpeg(&pixel, 0, 1, 0.7));
    EXPECT_FALSE(platform::encodeJpeg(&pixel, 1, -1, 0.7));
    EXPECT_FALSE(platform::encodeJpeg(nullptr, 1, 1, 0.7));
    // JPEG stores each side in 16 bits, so 70000 cannot be written.
    EXPECT_FALSE(platform::encodeJpeg(&pixel, 70000, 1, 0.7));
    // The same pixel is accepted at a valid size, so the refusals above come from the sizes and
    // the null pointer.
    EXPECT_TRUE(platform::encodeJpeg(&pixel, 1, 1, 0.7));
}

} // namespace
