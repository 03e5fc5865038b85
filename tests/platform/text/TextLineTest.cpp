/*
 * Builds fonts from bytes, from files and from the system face, then checks the ink bounds and
 * advance that TextLine reports for them. Bounds are relative to the baseline origin with y
 * pointing up, while bitmaps count rows downwards, so the drawing test converts between the two
 * before comparing.
 */
#include "platform/gfx/GraphicsContext.h"
#include "platform/text/DataFont.h"
#include "platform/text/Font.h"
#include "platform/text/TextLine.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;

namespace {

// A file that can't be opened yields an empty string, which the caller has to rule out before
// using the bytes.
std::string systemFontBytes() {
    std::ifstream in(Font::system(12).face().file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TEST(DataFont, MadeFromAFontFilesBytesOnly) {
    std::string bytes = systemFontBytes();
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(DataFont::fromData(bytes, 12));
    EXPECT_FALSE(DataFont::fromData("not a font at all", 12));
    EXPECT_FALSE(DataFont::fromData("", 12));
    EXPECT_FALSE(DataFont::fromData(bytes, 0));
    // NaN compares false with every number, so a plain `size <= 0` check would let it through.
    EXPECT_FALSE(DataFont::fromData(bytes, NAN));
    vesk::test::TempDir dir;
    EXPECT_FALSE(DataFont::fromFile(dir / "missing.ttf", 12));
    vesk::test::writeFile(dir / "font.ttf", bytes);
    auto font = DataFont::fromFile(dir / "font.ttf", 11.5);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 11.5);
    // The face lives on when the file is gone.
    std::filesystem::remove(dir / "font.ttf");
    TextLine line(*font, "x", Color::black());
    EXPECT_GT(line.imageBounds().width, 0);
}

TEST(TextLine, ImageBoundsAreTheInkAboutTheBaseline) {
    auto font = DataFont::system(20);
    ASSERT_TRUE(font);
    Rect x = TextLine(*font, "x", Color::black()).imageBounds();
    EXPECT_NEAR(x.minY(), 0, 0.3); // sits on the baseline
    EXPECT_GT(x.height, 8);
    Rect g = TextLine(*font, "g", Color::black()).imageBounds();
    EXPECT_LT(g.minY(), -2); // a descender runs below it
    Rect word = TextLine(*font, "xxxx", Color::black()).imageBounds();
    // Four letters also hold three gaps between their ink, so the word is wider than three
    // letters' ink.
    EXPECT_GT(word.width, 3 * x.width);
    EXPECT_TRUE(TextLine(*font, "", Color::black()).imageBounds().isEmpty());
    EXPECT_TRUE(TextLine(*font, "   ", Color::black()).imageBounds().isEmpty());
    // Spaces leave no ink yet still move the pen, so the width of a text can't be taken from its
    // ink bounds.
    EXPECT_GT(TextLine(*font, "   ", Color::black()).advance(), 0);
    // Bigger type, bigger ink.
    Rect big = TextLine(*DataFont::system(40), "x", Color::black()).imageBounds();
    EXPECT_NEAR(big.height, 2 * x.height, 0.2);
}

TEST(TextLine, DrawsItsInkWhereTheBoundsSay) {
    auto font = DataFont::system(20);
    ASSERT_TRUE(font);
    TextLine line(*font, "Vg", Color::white());
    Rect b = line.imageBounds();
    Bitmap bitmap(240, 160);
    Point origin{20, 50};
    {
        // At scale 2 the bitmap covers 120 × 80 units, and the origin (20, 50) falls on pixel (40,
        // 100). The context is destroyed before the pixels are read.
        GraphicsContext context(bitmap, 2);
        line.draw(context, origin);
    }
    Color ink;
    // The starting values lie outside the bitmap, so the first inked pixel replaces all four; a
    // maxX still at -1 means nothing was drawn.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            if (bitmap.pixel(x, y).alpha > 0.5) {
                ink = bitmap.pixel(x, y);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0);
    // Pixels at scale 2; the y-up bounds turned into the y-down picture.
    EXPECT_NEAR(minX / 2.0, origin.x + b.minX(), 1);
    // maxX is the index of the last inked pixel, whose right edge is one further: a last pixel of
    // 79 ends at 80 / 2 = 40 units.
    EXPECT_NEAR((maxX + 1) / 2.0, origin.x + b.maxX(), 1);
    // The highest ink has the largest y in the bounds but the smallest row: ink reaching 15 above
    // the baseline starts at 50 - 15 = 35 units, row 70.
    EXPECT_NEAR(minY / 2.0, origin.y - b.maxY(), 1);
    EXPECT_NEAR((maxY + 1) / 2.0, origin.y - b.minY(), 1);
    EXPECT_NEAR(ink.red, 1, 0.01); // in the line's colour
}
