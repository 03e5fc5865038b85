/*
 * Checks how selected and marked text is tinted and how backgrounds behind code are painted as
 * rounded chips or cards, by rendering text views and reading pixels back. The chip tests share
 * one path: invisible() and code() build attributes, shown() lays the text out in a view,
 * viewRects() gives its rectangles in view coordinates, and isFill() judges sampled pixels.
 * Expected shapes are derived from the measured rectangles, so they follow the font's metrics. The
 * glyphs are transparent there, so a sampled colour comes from a background.
 */
#include "ViewTestSupport.h"

#include "notch-surface/view/CodeChipLayoutManager.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/TextInk.h"
#include "notch-surface/wire/MarkdownKeys.h"
#include "platform/ui/ViewRendering.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Color;
using platform::Rect;
using test::pixelAt;

// The second ink already has alpha 0.5: multiplying would give 0.11 for the selection, so
// expecting 0.22 for both inks shows that the alpha is set, not scaled.
TEST(TextInk, TheAlphasReplaceTheInks) {
    for (Color ink : {Color::white(), Color::white().withAlpha(0.5)}) {
        platform::TextAttributes selected = TextInk::selected(ink);
        EXPECT_EQ(selected.background, Color::white().withAlpha(0.22));
        EXPECT_FALSE(selected.foreground);
        platform::TextAttributes marked = TextInk::marked(ink);
        EXPECT_EQ(marked.underline, platform::UnderlineStyle::single);
        EXPECT_EQ(marked.underlineColor, Color::white().withAlpha(0.45));
        EXPECT_FALSE(marked.background);
    }
}

TEST(TextInk, MarkedTextIsUnderlinedInTheWashedInk) {
    platform::TextView view(Rect{0, 0, 200, 40});
    view.setFont(platform::Font::system(14));
    view.setTextColor(Color::black());
    TextInk::apply(view, Color::rgb(1, 0, 0));
    view.setMarkedText("mm", {2, 0});
    Rect marked = view.rectsForRange(*view.markedRange()).front();
    platform::Bitmap bitmap = platform::renderToBitmap(view, 1);
    // A one-point line, however it straddles pixels, adds up to its alpha.
    double coverage = 0;
    // Scans one pixel column through the five rows around the bottom of the marked text. The text
    // is black and the ink red, so the red check also fails if a glyph reaches these rows.
    for (int y = int(marked.maxY()) - 4; y < int(marked.maxY()) + 1; ++y) {
        Color c = bitmap.pixel(int(marked.midX()), y);
        coverage += c.alpha;
        if (c.alpha > 0.1) {
            EXPECT_GT(c.red, 0.9);
        }
    }
    // A line split as 0.30 and 0.15 over two rows passes just like one row at 0.45.
    EXPECT_NEAR(coverage, 0.45, 0.03);
}

// Text whose glyphs draw nothing, so that only backgrounds show.
platform::TextAttributes invisible(double size = 14) {
    platform::TextAttributes a;
    a.font = platform::Font::system(size);
    a.foreground = Color::clear();
    return a;
}

platform::TextAttributes code(const Color& fill, bool block) {
    platform::TextAttributes a = invisible();
    a.background = fill;
    a.mark(mdCodeKey);
    // A block run carries both keys, an inline run only the first.
    if (block) a.mark(mdCodeBlockKey);
    return a;
}

// A text view showing `text` through the chip layout manager.
std::unique_ptr<FirstMouseTextView> shown(const platform::AttributedString& text, double width = 300) {
    auto view = std::make_unique<FirstMouseTextView>(Rect{0, 0, width, 160});
    // Leaves room around the text for the padding, up to 3.5 pt, that chips and cards paint beyond
    // it, and for the samples taken just outside them.
    view->textContainerInset = {10, 10};
    view->setString(text.string());
    // The string has to be set first, because the run ranges index into it.
    for (const auto& run : text.runs()) view->setAttributes(run.range, run.attributes);
    return view;
}

// The alpha bound rejects half-covered edge pixels, so a match means the fill covers the pixel
// almost completely.
bool isFill(const Color& c, const Color& fill) {
    return std::fabs(c.red - fill.red) < 0.05 && std::fabs(c.green - fill.green) < 0.05 && std::fabs(c.blue - fill.blue) < 0.05 &&
           c.alpha > 0.95;
}

// The text's rectangles in the view, line by line.
std::vector<Rect> viewRects(const FirstMouseTextView& view, platform::TextRange range) {
    std::vector<Rect> rects = view.layout().rangeRects(range);
    // The layout's rectangles do not include the view's inset, so it is added here.
    for (Rect& r : rects) r = r.offsetBy(view.textContainerInset.width, view.textContainerInset.height);
    return rects;
}

const Color red = Color::rgb(1, 0, 0);
const Color blue = Color::rgb(0, 0, 1);

TEST(CodeChipLayoutManager, AnInlineChipHasRadiusFiveAroundItsRun) {
    platform::AttributedString text("say ", invisible());
    text.append("chip()", code(red, false));
    text.append(" now", invisible());
    auto view = shown(text);
    // "say " takes the first 4 characters and "chip()" the next 6.
    const Rect run = viewRects(*view, {4, 6}).front();
    // The negative inset widens and the positive one shrinks: a 40 by 17 run gives a 47 by 14
    // chip.
    const Rect chip = run.insetBy(-3.5, 1.5);
    // The scale must be 2, since pixelAt() doubles its coordinates.
    platform::Bitmap bitmap = platform::renderToBitmap(*view, 2);
    // One point from each edge, inside and out, clears the one-pixel tolerance.
    EXPECT_TRUE(isFill(pixelAt(bitmap, chip.minX() + 1, chip.midY()), red));
    EXPECT_FALSE(isFill(pixelAt(bitmap, chip.minX() - 1, chip.midY()), red));
    EXPECT_TRUE(isFill(pixelAt(bitmap, chip.maxX() - 1, chip.midY()), red));
    EXPECT_FALSE(isFill(pixelAt(bitmap, chip.maxX() + 1, chip.midY()), red));
    EXPECT_TRUE(isFill(pixelAt(bitmap, chip.midX(), chip.minY() + 1), red));
    EXPECT_FALSE(isFill(pixelAt(bitmap, chip.midX(), chip.minY() - 1), red)) << "the chip stays inside its line";
    EXPECT_FALSE(isFill(pixelAt(bitmap, chip.midX(), chip.maxY() + 1), red));
    // A corner of radius 5 leaves its tip bare but fills 5 pt along the edge.
    EXPECT_FALSE(isFill(pixelAt(bitmap, chip.minX() + 0.5, chip.minY() + 0.5), red));
    // The arc's centre lies 5 pt in from both edges: the tip sampled above is about 6.4 pt from
    // it, outside the arc, while this point is 4.5 pt away, inside.
    EXPECT_TRUE(isFill(pixelAt(bitmap, chip.minX() + 5, chip.minY() + 0.5), red));
}

TEST(CodeChipLayoutManager, AWrappedSpanGetsAChipPerLine) {
    platform::AttributedString text("aa ", invisible());
    text.append("wrapping inline code runs on", code(red, false));
    // Less the two 10 pt insets, 120 pt remain for the text, which forces the span to wrap.
    auto view = shown(text, 140);
    const auto rects = viewRects(*view, {3, text.length() - 3});
    ASSERT_GE(rects.size(), 2u);
    platform::Bitmap bitmap = platform::renderToBitmap(*view, 2);
    for (const Rect& r : rects) EXPECT_TRUE(isFill(pixelAt(bitmap, r.midX(), r.midY()), red));
    // Between the lines the two chips leave a gap of the two insets.
    EXPECT_FALSE(isFill(pixelAt(bitmap, rects[1].midX(), rects[1].minY()), red));
}

TEST(CodeChipLayoutManager, OneCardCoversAThreeLineBlock) {
    platform::AttributedString text("intro\n", invisible());
    // A block whose runs differ in colour still paints one card per run,
    // each around the whole block: the last one drawn covers every line.
    text.append("first()\n", code(red, true));
    text.append("second()\nthird()", code(blue, true));
    text.append("\nafter", invisible());
    auto view = shown(text);
    // "intro\n" takes 6 characters, then the red run has 8 and the blue one 16, its inner line
    // break included.
    const platform::TextRange block{6, 8 + 16};
    const auto lines = viewRects(*view, block);
    ASSERT_EQ(lines.size(), 3u);
    Rect bounds = lines[0].united(lines[1]).united(lines[2]);
    const Rect card = bounds.insetBy(-2, -3);
    platform::Bitmap bitmap = platform::renderToBitmap(*view, 2);
    // This line belongs to the red run, so blue here shows that the later card was painted over
    // it.
    EXPECT_TRUE(isFill(pixelAt(bitmap, lines[0].midX(), lines[0].midY()), blue)) << "the text's own fill is not drawn";
    EXPECT_TRUE(isFill(pixelAt(bitmap, card.minX() + 1, card.midY()), blue));
    EXPECT_FALSE(isFill(pixelAt(bitmap, card.minX() - 1, card.midY()), blue));
    EXPECT_TRUE(isFill(pixelAt(bitmap, card.maxX() - 1, card.midY()), blue));
    EXPECT_FALSE(isFill(pixelAt(bitmap, card.maxX() + 1, card.midY()), blue));
    EXPECT_TRUE(isFill(pixelAt(bitmap, card.midX(), card.minY() + 1), blue)) << "the first line's run is covered too";
    EXPECT_FALSE(isFill(pixelAt(bitmap, card.midX(), card.minY() - 1), blue));
    EXPECT_TRUE(isFill(pixelAt(bitmap, card.midX(), card.maxY() - 1), blue));
    EXPECT_FALSE(isFill(pixelAt(bitmap, card.midX(), card.maxY() + 1), blue));
    // A point 1 pt in from both edges is bare only if the radius exceeds about 3.4 pt; the next
    // check, 12 pt along, keeps it from being much larger.
    EXPECT_FALSE(isFill(pixelAt(bitmap, card.minX() + 1, card.minY() + 1), blue)) << "a rounded corner";
    EXPECT_TRUE(isFill(pixelAt(bitmap, card.minX() + 12, card.minY() + 1), blue));
    // The gap between the lines of the shortest line is filled as well.
    EXPECT_TRUE(isFill(pixelAt(bitmap, bounds.maxX() - 1, lines[1].midY()), blue));
}

TEST(CodeChipLayoutManager, OtherBackgroundsAreFilledPlainly) {
    platform::TextAttributes plain = invisible();
    plain.background = red;
    platform::AttributedString text("mark", plain);
    auto view = shown(text);
    const Rect run = viewRects(*view, {0, 4}).front();
    platform::Bitmap bitmap = platform::renderToBitmap(*view, 2);
    // A corner of radius 5 would leave this point bare, being about 6 pt from the arc's centre.
    EXPECT_TRUE(isFill(pixelAt(bitmap, run.minX() + 0.75, run.minY() + 0.75), red)) << "square corners";
    EXPECT_TRUE(isFill(pixelAt(bitmap, run.maxX() - 0.75, run.maxY() - 0.75), red));
    // An inline chip's 3.5 pt of side padding would cover this point.
    EXPECT_FALSE(isFill(pixelAt(bitmap, run.minX() - 0.75, run.midY()), red)) << "no padding";
}

TEST(CodeChipLayoutManager, AnInlineChipOnAVeryShortLinePaintsNothing) {
    platform::AttributedString text("x", code(red, false));
    text.modifyAttributes({0, 1}, [](platform::TextAttributes& a) { a.font = platform::Font::system(1.5); });
    auto view = shown(text);
    // Taking 1.5 pt off both top and bottom needs 3 pt, so a line of at most 2.5 pt leaves the
    // chip a negative height.
    ASSERT_LE(viewRects(*view, {0, 1}).front().height, 2.5);
    EXPECT_TRUE(test::isClear(platform::renderToBitmap(*view, 2)));
}

} // namespace
} // namespace notch
