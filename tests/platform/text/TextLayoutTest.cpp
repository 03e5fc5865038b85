/*
 * Lays out attributed strings and checks the geometry that TextLayout reports: line fragments,
 * used rects, ranges, bounding rects and baselines. The drawing tests go on to render into a
 * bitmap and count or locate inked pixels, using the reported baseline to know which rows to read.
 * Most expectations are derived from the font's metrics or from a second layout, so they don't
 * depend on exactly where a line breaks.
 */
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TextAttributes body(ParagraphStyle style = {}) {
    TextAttributes a;
    a.font = Font::system(14);
    a.paragraphStyle = style;
    return a;
}

const std::string words = "The quick brown fox jumps over the lazy dog and keeps on running far away";

} // namespace

TEST(TextLayout, WrapsWordsInTheWidthAndCoversTheTextWithLineRanges) {
    AttributedString text(words, body());
    TextLayout wide(text, 10000), narrow(text, 120);
    EXPECT_EQ(wide.lineFragments().size(), 1u);
    ASSERT_GT(narrow.lineFragments().size(), 3u);
    // Holds the end of the previous line's range. Each line has to start exactly there, so a gap
    // or an overlap between lines fails, and the last end has to be the text's length.
    std::size_t covered = 0;
    for (const auto& line : narrow.lineFragments()) {
        EXPECT_EQ(line.range.location, covered);
        covered = line.range.end();
        EXPECT_LE(line.usedRect.maxX(), 120 + 1e-6);
    }
    EXPECT_EQ(covered, text.length());
    double lineHeight = Font::system(14).defaultLineHeight();
    // The default style adds no spacing, so the height is the line count times the font's own line
    // height.
    EXPECT_NEAR(narrow.height(), lineHeight * narrow.lineFragments().size(), 1e-6);
}

TEST(TextLayout, SpacingIndentsAndMinimumHeightShapeTheLines) {
    ParagraphStyle style;
    style.lineSpacing = 3;
    style.minimumLineHeight = 30;
    style.headIndent = 20;
    style.paragraphSpacingBefore = 7;
    // The same words twice at one width wrap into equally many lines, which is what lets the test
    // find the second paragraph at half the line count.
    AttributedString text(words + "\n" + words, body(style));
    TextLayout layout(text, 150);
    const auto& lines = layout.lineFragments();
    ASSERT_GE(lines.size(), 4u);
    // A minimum height of 30 plus a line spacing of 3 gives 33, the spacing being part of the
    // fragment's rect.
    for (const auto& line : lines) EXPECT_DOUBLE_EQ(line.rect.height, 33);
    EXPECT_NEAR(lines[0].usedRect.x, 0, 1e-6);  // the first line hangs
    EXPECT_NEAR(lines[1].usedRect.x, 20, 1e-6); // the rest are indented
    std::size_t second = lines.size() / 2;
    EXPECT_NEAR(lines[second].rect.y, lines[second - 1].rect.maxY() + 7, 1e-6); // space before the second paragraph
    // The space before a paragraph counts once, between the two, and not above the first: eight
    // lines would make 33 × 8 + 7 = 271.
    EXPECT_NEAR(layout.height(), 33.0 * lines.size() + 7, 1e-6);
}

TEST(TextLayout, MeasuringAloneGivesTheBoundingRectOfTheLayout) {
    ParagraphStyle spaced;
    spaced.lineSpacing = 3;
    spaced.paragraphSpacingBefore = 5;
    spaced.paragraphSpacing = 7;
    spaced.headIndent = 12;
    spaced.minimumLineHeight = 22;
    ParagraphStyle capped;
    capped.maximumLineHeight = 9;
    capped.paragraphSpacingBefore = 4;
    // Mixes two paragraph styles, a character outside the basic plane, an empty paragraph and
    // default attributes in one text, so that measuring meets a change of style at paragraph
    // boundaries.
    AttributedString mixed(words + "\n", body(spaced));
    mixed.append("second paragraph with emoji \xF0\x9F\x98\x80 set by the full layout", body(capped));
    mixed.append("\n\nlast after an empty one", TextAttributes{});
    const AttributedString texts[] = {AttributedString(words, body()), AttributedString(words, body(spaced)), mixed,
                                      AttributedString("trailing spaces   ", body()), AttributedString()};
    for (const auto& text : texts) {
        for (double width : {0.0, 90.0, 240.0, -1.0}) {
            Rect measured = TextLayout::measure(text, width);
            Rect laidOut = TextLayout(text, width).boundingRect();
            // Exact equality on doubles is meant: measuring has to arrive at the very numbers the
            // layout does, not merely close ones.
            EXPECT_EQ(measured.width, laidOut.width) << text.string() << " at " << width;
            EXPECT_EQ(measured.height, laidOut.height) << text.string() << " at " << width;
        }
    }
}

TEST(TextLayout, ClippedParagraphsNeverWrap) {
    ParagraphStyle style;
    style.lineBreakMode = LineBreakMode::clipping;
    TextLayout layout(AttributedString(words, body(style)), 60);
    // The same words take more than three lines at width 120 in the wrapping test, so a single
    // line at 60 comes from the break mode alone.
    ASSERT_EQ(layout.lineFragments().size(), 1u);
    EXPECT_LE(layout.lineFragments()[0].usedRect.width, 60);
}

TEST(TextLayout, EmptyLinesKeepTheirHeightAndAttachmentsTakeTheirWidth) {
    AttributedString text("a\n\nb", body());
    TextLayout layout(text, 200);
    EXPECT_EQ(layout.lineFragments().size(), 3u);
    // The characters are a, newline, newline, b at 0 to 3, so the third line starts at 3 and holds
    // one character.
    EXPECT_EQ(layout.lineFragments()[2].range, (TextRange{3, 1}));

    auto bar = std::make_shared<TextAttachment>();
    bar->bounds = {0, -1, 50, 12};
    TextAttributes withBar = body();
    withBar.attachment = bar;
    // These bytes are U+FFFC, the object replacement character, which stands in the text for the
    // attachment.
    AttributedString attached("\xEF\xBF\xBC", withBar);
    TextLayout one(attached, 0);
    EXPECT_NEAR(one.boundingRect().width, 50, 0.01);
}

TEST(TextLayout, KernWidensTheLine) {
    TextAttributes plain = body(), kerned = body();
    kerned.kern = 2;
    TextLayout a(AttributedString("abcdef", plain), 0), b(AttributedString("abcdef", kerned), 0);
    // Six letters at a kern of 2 widen the line by 12; the tolerance also admits 10, where one
    // letter gets no kern.
    EXPECT_NEAR(b.boundingRect().width - a.boundingRect().width, 12, 2.01);
}

TEST(TextLayout, DrawsTextAndAttachments) {
    bool drawn = false;
    auto image = std::make_shared<TextAttachment>();
    image->bounds = {0, 0, 10, 10};
    // Captures `drawn` by reference, so the flag has to outlive the call to layout.draw that runs
    // this.
    image->draw = [&](GraphicsContext& context, const Rect& frame) {
        drawn = true;
        context.fillRect(frame, Color::white());
    };
    TextAttributes a = body();
    a.foreground = Color::white();
    AttributedString text("Hi", a);
    TextAttributes withImage = body();
    withImage.attachment = image;
    text.append("\xEF\xBF\xBC", withImage);
    TextLayout layout(text, 200);
    Bitmap bitmap(100, 40);
    GraphicsContext context(bitmap);
    layout.draw(context, {0, 0});
    EXPECT_TRUE(drawn);
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) inked += bitmap.pixel(x, y).alpha > 0.5;
    // The image alone can ink at most 100 pixels, so a larger count needs ink from the letters as
    // well.
    EXPECT_GT(inked, 100); // the glyphs and the 10 × 10 image
}

TEST(TextLayout, SlantedRunsAreSkewedAboutTheBaseline) {
    TextAttributes upright;
    upright.font = Font::system(60);
    upright.foreground = Color::white();
    TextAttributes slanted = upright;
    slanted.obliqueness = 0.3;
    // The spaces push the second stem beyond x = 100, so the two column ranges searched below hold
    // one stem each. Both have to stay on the first line, whose baseline is used for both.
    AttributedString text("I      ", upright);
    text.append("I", slanted);
    TextLayout layout(text, 0);
    Bitmap bitmap(300, 90);
    GraphicsContext context(bitmap);
    layout.draw(context, {0, 0});
    // The left edge of the stem near its top and near its bottom, within [from, to).
    auto leftEdge = [&](int y, int from, int to) {
        for (int x = from; x < to; ++x)
            if (bitmap.pixel(x, y).alpha > 0.5) return x;
        return -1;
    };
    const auto& line = layout.lineFragments()[0];
    // The two rows lie 34 pixels apart, both above the baseline and within the stem of a 60-point
    // capital.
    int top = static_cast<int>(line.baseline - 38), bottom = static_cast<int>(line.baseline - 4);
    int uprightShift = leftEdge(top, 0, 100) - leftEdge(bottom, 0, 100);
    int slantShift = leftEdge(top, 100, 300) - leftEdge(bottom, 100, 300);
    EXPECT_LE(std::abs(uprightShift), 1);
    // A slant of 0.3 over 34 rows moves the edge right by 10.2 pixels; the tolerance of 3 absorbs
    // whole-pixel rounding and antialiasing.
    EXPECT_NEAR(slantShift, 0.3 * 34, 3);
}

TEST(TextLayout, AnUnderlinedRunInksBelowItsBaselineUnderEveryGlyph) {
    // "ooo" has no descenders: below the baseline only an underline inks.
    auto inkedBelowBaseline = [](std::optional<UnderlineStyle> underline) {
        TextAttributes a;
        a.font = Font::system(40);
        a.foreground = Color::white();
        a.underline = underline;
        TextLayout layout(AttributedString("ooo", a), 0);
        Bitmap bitmap(200, 80);
        GraphicsContext context(bitmap);
        layout.draw(context, {0, 0});
        const auto& line = layout.lineFragments()[0];
        int widest = 0;
        // Starts two rows below the baseline, because round letters dip slightly under it and
        // would count as ink.
        for (int y = static_cast<int>(line.baseline) + 2; y < 80; ++y) {
            int inked = 0;
            for (int x = 0; x < 200; ++x) inked += bitmap.pixel(x, y).alpha > 0.5;
            // Keeps the fullest row, since an underline may cover several rows and the outer ones
            // can be faint.
            widest = std::max(widest, inked);
        }
        return std::pair{widest, line.usedRect.width};
    };
    EXPECT_EQ(inkedBelowBaseline(std::nullopt).first, 0);
    EXPECT_EQ(inkedBelowBaseline(UnderlineStyle::none).first, 0);
    auto [widest, lineWidth] = inkedBelowBaseline(UnderlineStyle::single);
    // A gap under any glyph would leave the fullest row short of the line's used width; two pixels
    // are allowed for the ends.
    EXPECT_GE(widest, lineWidth - 2);
}

TEST(TextLayout, RangeRectsFollowTheGlyphsLineByLine) {
    AttributedString text(words, body());
    TextLayout narrow(text, 120);
    const auto& lines = narrow.lineFragments();
    ASSERT_GT(lines.size(), 2u);
    // From the middle of the first line into the second.
    TextRange range{4, lines[1].range.location + 3 - 4};
    auto rects = narrow.rangeRects(range);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0].minX(), narrow.caretRect(4).x, 1e-6);
    EXPECT_NEAR(rects[0].maxX(), lines[0].usedRect.maxX(), 1e-6) << "a range past a line's end runs to its used edge";
    EXPECT_EQ(rects[0].y, lines[0].rect.y);
    EXPECT_EQ(rects[0].height, lines[0].rect.height);
    EXPECT_NEAR(rects[1].minX(), lines[1].usedRect.minX(), 1e-6);
    EXPECT_NEAR(rects[1].maxX(), narrow.caretRect(lines[1].range.location + 3).x, 1e-6);

    auto bounds = narrow.boundingRect(range);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(*bounds, rects[0].united(rects[1]));
    // An empty range gives no rect at all rather than one of zero width, so callers have to test
    // the result before using it.
    EXPECT_FALSE(narrow.boundingRect({text.length(), 0}));
    EXPECT_FALSE(narrow.boundingRect({text.length() + 5, 3})) << "a range past the text holds no glyph";
}
