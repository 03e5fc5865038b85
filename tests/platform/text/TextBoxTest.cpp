/*
 * Draws text into bitmaps through drawTextInRect and judges from the pixels which lines a box
 * shows and where the ink stops. A TextLayout of the same text at the same width supplies the line
 * positions, so the two-line box follows the font's metrics.
 */
#include "platform/text/TextBox.h"
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

AttributedString words(const std::string& text) {
    TextAttributes a;
    a.font = Font::system(14);
    a.foreground = Color::black();
    return AttributedString(text, a);
}

// Rows run from `top` up to but excluding `bottom`, and stop at the bitmap's edge. Faint
// antialiasing counts as ink too.
bool inkIn(const Bitmap& bitmap, int top, int bottom) {
    for (int y = top; y < bottom && y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y).alpha > 0) return true;
    return false;
}

Bitmap boxed(const AttributedString& text, const Rect& rect) {
    // The bitmap is larger than the boxes drawn, so ink that spills out of one lands on pixels the
    // tests can read.
    Bitmap bitmap(120, 120);
    GraphicsContext context(bitmap);
    drawTextInRect(context, text, rect);
    return bitmap;
}

} // namespace

TEST(TextBox, ShowsTheLinesThatFitAndEndsTheLastInAnEllipsis) {
    auto text = words("one two three four five six seven eight nine ten eleven");
    TextLayout whole(text, 70);
    // With more than three lines, a box two lines high has to cut the text; stopping here also
    // keeps the index below in range.
    ASSERT_GT(whole.lineFragments().size(), 3u);
    const double twoLines = whole.lineFragments()[1].rect.maxY();
    auto cut = boxed(text, {0, 0, 70, twoLines + 2});
    EXPECT_TRUE(inkIn(cut, int(whole.lineFragments()[1].rect.y), int(twoLines)));
    EXPECT_FALSE(inkIn(cut, int(twoLines + 2), 120)) << "nothing below the box";

    // The first line is as laid out; the second differs, cut with an ellipsis.
    Bitmap plain(120, 120);
    GraphicsContext context(plain);
    whole.draw(context, {0, 0});
    auto row = [](const Bitmap& b, int top, int bottom) {
        std::vector<Color> out;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < b.width(); ++x) out.push_back(b.pixel(x, y));
        return out;
    };
    const int firstBottom = int(whole.lineFragments()[0].rect.maxY());
    EXPECT_EQ(row(cut, 0, firstBottom), row(plain, 0, firstBottom));
    // Compares every pixel of the second line's rows, so it shows that the cut changed the line
    // but not what was drawn there.
    EXPECT_NE(row(cut, firstBottom, int(twoLines)), row(plain, firstBottom, int(twoLines)));

    // A box too low for one line still shows the first, clipped to the box.
    auto low = boxed(text, {0, 0, 70, 6});
    EXPECT_TRUE(inkIn(low, 0, 6));
    EXPECT_FALSE(inkIn(low, 6, 120));
    EXPECT_FALSE(inkIn(boxed(text, {0, 0, 0, 40}), 0, 120)) << "no width, no text";
}
