// The picture writers read back by other decoders: the same pixels from the
// lossless formats, close ones from HEIC, nothing for sizes a format cannot
// hold, and any picture offered again as TIFF.
#include "platform/gfx/BmpWriter.h"
#include "platform/gfx/GifWriter.h"
#include "platform/gfx/HeicWriter.h"
#include "platform/gfx/ImageRecode.h"
#include "platform/gfx/JpegWriter.h"
#include "platform/gfx/TiffWriter.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Three by two, every pixel a different opaque colour, so that a flipped or
// shifted row shows.
const std::vector<std::uint32_t> sixColours = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xff102030, 0xfff0e0d0, 0xff808080};
// Must match the length of sixColours, since the encoders get only a pointer and these two sizes.
constexpr int sixWidth = 3;
constexpr int sixHeight = 2;

// A decoded picture with its rows joined without padding, so argb can be compared directly with
// the encoder's input.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// Decoded by the named loader alone, straight ARGB.
std::optional<Decoded> decodeAs(const char* format, const std::string& bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(format, nullptr);
    // No loader for the format is installed, which reads as a failed decode.
    if (!loader) return std::nullopt;
    const bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr) &&
                    gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::optional<Decoded> out;
    if (pixbuf) {
        Decoded d{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), {}};
        const int channels = gdk_pixbuf_get_n_channels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
        for (int y = 0; y < d.height; ++y) {
            for (int x = 0; x < d.width; ++x) {
                const guchar* p = pixels + y * stride + x * channels;
                // Pictures without an alpha channel count as opaque, so they compare equal to 0xff
                // pixels.
                const std::uint32_t a = channels == 4 ? p[3] : 255;
                // Bytes 0x10, 0x20, 0x30 with alpha 255 pack into 0xff102030.
                d.argb.push_back((a << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
            }
        }
        out = std::move(d);
    }
    // The pixbuf belongs to the loader, so its pixels have been copied by this point.
    g_object_unref(loader);
    return out;
}

TEST(ImageWriters, LosslessFormatsReadBackAsTheSamePixels) {
    struct Case {
        const char* format;
        // These three encoders share one signature, so a table can drive them; JPEG and HEIC also
        // take a quality and are tested apart.
        std::optional<std::string> (*encode)(const std::uint32_t*, int, int);
        const char* magic;
    } cases[] = {
        {"tiff", platform::encodeTiff, "II*"},
        {"gif", platform::encodeGif, "GIF8"},
        {"bmp", platform::encodeBmp, "BM"},
    };
    for (const auto& c : cases) {
        const auto bytes = c.encode(sixColours.data(), sixWidth, sixHeight);
        ASSERT_TRUE(bytes) << c.format;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(bytes->rfind(c.magic, 0), 0u) << c.format;
        const auto decoded = decodeAs(c.format, *bytes);
        ASSERT_TRUE(decoded) << c.format;
        EXPECT_EQ(decoded->width, sixWidth) << c.format;
        EXPECT_EQ(decoded->height, sixHeight) << c.format;
        // GIF can be exact here because six colours fit easily in its palette of 256.
        EXPECT_EQ(decoded->argb, sixColours) << c.format;
    }
}

TEST(ImageWriters, TiffKeepsStraightAlpha) {
    const std::vector<std::uint32_t> halfRed = {0x80ff0000};
    // libtiff's reader premultiplies whatever the file says; the recoder takes it back out.
    const auto png = platform::tiffAsPng(platform::encodeTiff(halfRed.data(), 1, 1).value_or(""));
    ASSERT_TRUE(png);
    const auto decoded = decodeAs("png", *png);
    ASSERT_TRUE(decoded);
    // Alpha must survive exactly. Red may lose one step to rounding, while a colour left
    // premultiplied would read about 0x80.
    EXPECT_EQ(decoded->argb.front() >> 24, 0x80u);
    EXPECT_GE((decoded->argb.front() >> 16) & 0xff, 0xfeu) << "colour not darkened by its alpha";
}

TEST(ImageWriters, ManyColouredGifFallsBackToTheCube) {
    std::vector<std::uint32_t> ramp;
    // The factor is odd, so the 600 values stay distinct even after the mask wraps them, and they
    // exceed the 256 colours a GIF palette holds.
    for (std::uint32_t i = 0; i < 600; ++i) ramp.push_back(0xff000000 | (i * 0x010203 & 0xffffff));
    const auto decoded = decodeAs("gif", platform::encodeGif(ramp.data(), 30, 20).value_or(""));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->argb.size(), ramp.size());
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        for (int shift : {16, 8, 0}) {
            const int want = static_cast<int>((ramp[i] >> shift) & 0xff);
            const int got = static_cast<int>((decoded->argb[i] >> shift) & 0xff);
            // The bounds fit a palette cube of 8 red, 8 green and 4 blue levels, 256 entries in
            // all: neighbouring levels are 255 / 7, about 36, or 255 / 3 = 85 apart.
            ASSERT_LE(std::abs(want - got), shift == 0 ? 85 : 36) << "pixel " << i;
        }
    }
}

TEST(ImageWriters, SizesNoFormatHoldsGiveNothing) {
    const std::uint32_t pixel = 0xff000000;
    // Bad sizes and a null pointer must be refused before any pixel is read.
    for (auto encode : {platform::encodeTiff, platform::encodeGif, platform::encodeBmp}) {
        EXPECT_FALSE(encode(&pixel, 0, 1));
        EXPECT_FALSE(encode(&pixel, 1, -1));
        EXPECT_FALSE(encode(nullptr, 1, 1));
    }
    // GIF stores each side in 16 bits, so 65535 is the largest. Just one pixel lies behind the
    // pointer, so the check must come before the row is read.
    EXPECT_FALSE(platform::encodeGif(&pixel, 65536, 1)) << "past GIF's side";
    EXPECT_FALSE(platform::encodeHeic(&pixel, 0, 0, 0.9));
}

TEST(ImageWriters, HeicReadsBackCloseToTheColour) {
    // Encoding depends on a codec that may be absent, so the test is skipped there instead of
    // failing.
    if (!platform::heicEncoderAvailable()) GTEST_SKIP() << "no HEVC encoder on this machine";
    const std::vector<std::uint32_t> teal(64 * 48, 0xff20a0b0);
    const auto heic = platform::encodeHeic(teal.data(), 64, 48, 0.9);
    ASSERT_TRUE(heic);
    // The first four bytes are the box size; the box type and the main brand follow.
    EXPECT_EQ(heic->substr(4, 8), std::string("ftypheic"));
    heif_context* context = heif_context_alloc();
    // The context reads straight from heic's buffer, so that string has to outlive the context.
    ASSERT_EQ(heif_context_read_from_memory_without_copy(context, heic->data(), heic->size(), nullptr).code, heif_error_Ok);
    heif_image_handle* handle = nullptr;
    ASSERT_EQ(heif_context_get_primary_image_handle(context, &handle).code, heif_error_Ok);
    EXPECT_EQ(heif_image_handle_get_width(handle), 64);
    EXPECT_EQ(heif_image_handle_get_height(handle), 48);
    heif_image* image = nullptr;
    ASSERT_EQ(heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code, heif_error_Ok);
    int stride = 0;
    const std::uint8_t* p = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    ASSERT_NE(p, nullptr);
    // Row 24, column 32, three bytes a pixel: the middle of the flat picture, away from edge
    // effects.
    const std::uint8_t* centre = p + 24 * stride + 32 * 3;
    // The format is lossy and converts colours on the way, so each channel may drift by up to 8.
    EXPECT_NEAR(centre[0], 0x20, 8);
    EXPECT_NEAR(centre[1], 0xa0, 8);
    EXPECT_NEAR(centre[2], 0xb0, 8);
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
}

TEST(ImageWriters, AnyDecodablePictureIsOfferedAgainAsTiff) {
    const auto jpeg = platform::encodeJpeg(sixColours.data(), sixWidth, sixHeight, 1.0);
    const auto gif = platform::encodeGif(sixColours.data(), sixWidth, sixHeight);
    ASSERT_TRUE(jpeg && gif);
    const auto fromGif = decodeAs("tiff", platform::imageAsTiff(*gif).value_or(""));
    ASSERT_TRUE(fromGif);
    // GIF kept these colours exactly, so the TIFF must too; for the JPEG only the size is
    // compared, because its colours are approximate.
    EXPECT_EQ(fromGif->argb, sixColours);
    const auto fromJpeg = decodeAs("tiff", platform::imageAsTiff(*jpeg).value_or(""));
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->width, sixWidth);
    EXPECT_EQ(fromJpeg->height, sixHeight);
    // Covers empty input, another format's signature, zeros, and a JPEG cut off inside its
    // headers.
    for (const std::string& bad : {std::string(), std::string("%PDF-1.4\n"), std::string(1024, '\0'), jpeg->substr(0, 20)})
        EXPECT_FALSE(platform::imageAsTiff(bad)) << bad.size() << " bytes";
}

} // namespace
