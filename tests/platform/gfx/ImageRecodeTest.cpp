// TIFF pictures recoded as PNG: the same straight pixels whatever alpha the
// file kept, and no answer for bytes that are not a whole, sane TIFF.
#include "platform/gfx/ImageRecode.h"
#include "tests/support/TempDir.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Describes a TIFF to be written with 8 bits a sample. When rows are written, samples must hold
// width * height * channels bytes, since tiffFile() walks it without checking.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> samples; // per pixel: 3 or 4 samples as written
    int channels = 4;
    // Says whether the fourth sample is plain alpha or already multiplied into the colours; it
    // goes into the file only when channels is 4.
    std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
};

// Writes the picture through libtiff and returns the file's bytes, or an empty string if the file
// cannot be opened. Calls sharing a directory overwrite the same path, so only the returned bytes
// last.
std::string tiffFile(const vesk::test::TempDir& dir, const Picture& picture, bool withRows = true) {
    std::string path = dir / "picture.tiff";
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, picture.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, picture.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, picture.channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // With one row to a strip, each scanline written below fills a strip of its own.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    if (picture.channels == 4) TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &picture.extra);
    if (withRows) {
        std::vector<unsigned char> row;
        for (std::uint32_t y = 0; y < picture.height; ++y) {
            // In a picture 2 wide with 4 channels, row 1 starts at sample 1 * 2 * 4 = 8.
            auto begin = picture.samples.begin() + static_cast<std::ptrdiff_t>(y * picture.width * picture.channels);
            row.assign(begin, begin + static_cast<std::ptrdiff_t>(picture.width * picture.channels));
            TIFFWriteScanline(tiff, row.data(), y, 0);
        }
    } else {
        // Stores the tags alone, giving a header that claims a size with no pixel data behind it.
        TIFFWriteDirectory(tiff);
    }
    // Closing flushes the file, so it has to come before the bytes are read back.
    TIFFClose(tiff);
    return vesk::test::readFile(path);
}

// The PNG's rows as straight RGBA, read by the PNG loader alone.
std::optional<std::vector<unsigned char>> pngRgba(const std::string& png, int width, int height) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    // A failed write short-circuits the close, and either failure leaves pixbuf null and the
    // result empty.
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
              gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::optional<std::vector<unsigned char>> out;
    // Four channels are required, so a TIFF without alpha must still come back as a PNG that has
    // it.
    if (pixbuf && gdk_pixbuf_get_width(pixbuf) == width && gdk_pixbuf_get_height(pixbuf) == height &&
        gdk_pixbuf_get_n_channels(pixbuf) == 4) {
        std::vector<unsigned char> rgba;
        const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
        int stride = gdk_pixbuf_get_rowstride(pixbuf);
        // Rows can be padded up to the stride; only width * 4 bytes of each are copied.
        for (int y = 0; y < height; ++y) rgba.insert(rgba.end(), data + y * stride, data + y * stride + width * 4);
        out = rgba;
    }
    // The loader owns the pixbuf, so the pixels are copied out before this releases both.
    g_object_unref(loader);
    return out;
}

TEST(ImageRecode, TheSameStraightPixelsWhateverAlphaTheFileKept) {
    vesk::test::TempDir dir;
    const std::vector<unsigned char> straight{255, 0, 0, 255, 10, 200, 30, 255, 200, 100, 50, 128, 40, 80, 120, 200};
    // The same colours with alpha multiplied in, as a premultiplied TIFF stores them.
    const std::vector<unsigned char> premultiplied{255, 0, 0, 255, 10, 200, 30, 255, 100, 50, 25, 128, 31, 63, 94, 200};
    const Picture unassociated{2, 2, straight, 4, EXTRASAMPLE_UNASSALPHA};
    const Picture associated{2, 2, premultiplied, 4, EXTRASAMPLE_ASSOCALPHA};
    const Picture opaque{2, 1, {1, 2, 3, 250, 251, 252}, 3, 0};
    const std::vector<unsigned char> opaqueRgba{1, 2, 3, 255, 250, 251, 252, 255};
    struct Case {
        const char* name;
        const Picture* picture;
        const std::vector<unsigned char>* expected;
    };
    for (const auto& c : {Case{"unassociated alpha", &unassociated, &straight}, Case{"associated alpha", &associated, &straight},
                          Case{"no alpha", &opaque, &opaqueRgba}}) {
        auto png = platform::tiffAsPng(tiffFile(dir, *c.picture));
        ASSERT_TRUE(png) << c.name;
        EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << c.name;
        auto rgba = pngRgba(*png, static_cast<int>(c.picture->width), static_cast<int>(c.picture->height));
        ASSERT_TRUE(rgba) << c.name;
        ASSERT_EQ(rgba->size(), c.expected->size()) << c.name;
        // One step of slack covers undoing the multiplication: 100 * 255 / 128 is 199.2, where the
        // straight value was 200.
        for (std::size_t i = 0; i < c.expected->size(); ++i) EXPECT_NEAR((*rgba)[i], (*c.expected)[i], 1) << c.name << " " << i;
    }
}

TEST(ImageRecode, BytesThatAreNoWholeSaneTiffGiveNothing) {
    vesk::test::TempDir dir;
    Picture small{2, 2, std::vector<unsigned char>(16, 7)};
    std::string whole = tiffFile(dir, small);
    ASSERT_FALSE(whole.empty());
    // The samples are empty, so this picture may only be written with withRows false.
    Picture huge{100'000, 100'000, {}};
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The strings with a zero byte inside or a signature to keep whole are given explicit lengths;
    // a plain literal would end at the first zero.
    const std::vector<Case> cases{
        {"nothing", ""},
        {"a TIFF signature and junk", std::string("II*\0junkjunkjunk", 16)},
        {"a PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')},
        {"a cut TIFF", whole.substr(0, whole.size() / 2)},
        {"a header claiming ten billion pixels", tiffFile(dir, huge, false)},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::tiffAsPng(c.bytes), std::nullopt) << c.name;
}

} // namespace
