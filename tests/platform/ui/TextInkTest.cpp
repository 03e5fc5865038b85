// Where a text view's ink falls: inside its column whatever the face (the
// serif's optical size and weight axes are measured as they are drawn), and
// above the last line a line limit allows, in the text view and the text field alike.
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/LineLimit.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/Truncation.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRendering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr double scale = 2;

// The ink's extent in points: the right edge and the bottom of every pixel drawn.
struct Ink {
    // Both extents stay 0 when nothing is drawn.
    double right = 0;
    double bottom = 0;
};

// A pixel covers the space from its index to the next, so one is added before dividing by the
// scale: column 559 has its right edge at 560 / 2 = 280 points.
Ink inkOf(View& view) {
    Bitmap bitmap = renderToBitmap(view, scale);
    Ink ink;
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            // Pixels below a tenth of full alpha are skipped, so the faintest smoothing at a
            // glyph's edge doesn't count. A view that painted a background would count as ink all
            // over.
            if (bitmap.pixel(x, y).alpha < 0.1) continue;
            ink.right = std::max(ink.right, (x + 1) / scale);
            ink.bottom = std::max(ink.bottom, (y + 1) / scale);
        }
    }
    return ink;
}

Font serif(double size) {
    // The static makes registration happen on the first call only, and later calls reuse its
    // result.
    static const bool registered = registerFontFile(std::string(VESK_SOURCE_DIR) + "/native/fonts/Newsreader-Variable.ttf");
    EXPECT_TRUE(registered) << "the serif of the typography, from the shared fonts";
    auto font = Font::named("Newsreader", size);
    EXPECT_TRUE(font);
    // A missing face has already failed the test by this point. The system font is returned so
    // that the caller still has something to lay out.
    return font.value_or(Font::system(size));
}

// A label run in `label`, then body text in `body`.
void setStyled(TextView& view, const AttributedString& text) {
    // The string goes in first because the run ranges index into it.
    view.setString(text.string());
    for (const auto& run : text.runs()) view.setAttributes(run.range, run.attributes);
}

// The result is one string with two runs, so the first line can hold both fonts and its width
// depends on measuring each run in its own.
AttributedString labelled(const Font& label, const Font& body) {
    TextAttributes bold, plain;
    bold.font = label;
    plain.font = body;
    AttributedString text("Tracker:", bold);
    text.append(" the quarterly report is due on this Friday at noon, and the review of the whole plan follows on "
                "Monday morning with everyone who wrote a part of it, so bring the numbers and the open questions.",
                plain);
    return text;
}

TEST(TextInk, EveryLineStaysInsideItsColumnInTheSerifAndTheSans) {
    const double column = 280;
    struct Case {
        const char* name;
        Font label;
        Font body;
    };
    const Font newsreader = serif(15);
    // The first case uses one font throughout. The other three change font after the label, where
    // a wrong measure of the label would shift the body text that follows it on the line.
    const std::vector<Case> cases{
        {"serif at its own optical size", newsreader, newsreader},
        {"serif after a bold cut", newsreader.withVariation(fontTag("wght"), 700, 15), newsreader},
        {"serif after an optical bold", newsreader.withVariation(fontTag("opsz"), 6, 13), newsreader},
        {"sans after a bold", Font::system(14, FontWeight::bold), Font::system(14)},
    };
    for (const auto& c : cases) {
        TextView view({0, 0, column, 400});
        setStyled(view, labelled(c.label, c.body));
        // More than two lines shows that the text really was broken to fit the column.
        ASSERT_GT(view.layout().lineFragments().size(), 2u) << c.name;
        EXPECT_LE(inkOf(view).right, column + 0.5) << c.name << ": drawn past the column it was broken for";
    }
}

// Eight lines' worth of text in a view and a field that allow four: no ink
// below the fourth line, and the measured text ends there too.
TEST(TextInk, ALineLimitLeavesNoInkBelowItsLastLineInTheViewAndTheField) {
    const double width = 160;
    TextAttributes plain;
    plain.font = Font::system(13);
    const AttributedString eight(
        "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen "
        "eighteen nineteen twenty twenty-one twenty-two twenty-three twenty-four twenty-five twenty-six twenty-seven",
        plain);
    TextView unlimited({0, 0, width, 400});
    setStyled(unlimited, eight);
    const auto& all = unlimited.layout().lineFragments();
    ASSERT_GE(all.size(), 8u);
    // Indexes start at 0, so this is the bottom of the fourth line, taken from the layout without
    // a limit. The limited views and fields below are held to it.
    const double fourth = all[3].rect.maxY();
    const double unlimitedBottom = inkOf(unlimited).bottom;
    // Ink well below the fourth line shows that the text overruns when nothing limits it. Without
    // this, the checks in the loop could pass on text that was short anyway.
    ASSERT_GT(unlimitedBottom, fourth + 10);

    for (bool truncates : {false, true}) {
        TextView view({0, 0, width, 400});
        view.maximumNumberOfLines = 4;
        view.truncatesLastLine = truncates;
        setStyled(view, eight);
        EXPECT_EQ(view.layout().lineFragments().size(), 4u) << truncates;
        // The layout's own measure gets only a rounding allowance, while the ink below gets half a
        // point, one pixel at this scale.
        EXPECT_LE(view.usedRect().maxY(), fourth + 0.01) << truncates << ": measured past the limit";
        EXPECT_LE(inkOf(view).bottom, fourth + 0.5) << truncates << ": drawn past the limit";

        TextField field({0, 0, width, 400});
        // The field must leave single-line mode to wrap at all. It gets the plain string, so its
        // font is set to the same size 13 to make the fourth line's bottom a fair limit.
        field.usesSingleLineMode = false;
        field.maximumNumberOfLines = 4;
        field.truncatesLastVisibleLine = truncates;
        field.font = Font::system(13);
        field.setStringValue(eight.string());
        EXPECT_LE(inkOf(field).bottom, fourth + 0.5) << truncates << ": the field draws past the limit";
    }
}

TEST(TextInk, TheLastLineKeptEndsInAnEllipsisAfterTheWordsThatFit) {
    TextAttributes plain;
    plain.font = Font::system(13);
    const AttributedString text("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu", plain);
    // The truncation takes a test of what fits as a function. Here a candidate fits when it lays
    // out in at most two lines at width 120.
    auto fitsTwo = [](const AttributedString& t) { return TextLayout(t, 120).lineFragments().size() <= 2; };
    const TextLayout full(text, 120);
    ASSERT_GT(full.lineFragments().size(), 2u);
    // Line ranges and byte positions count differently, so the end of the second line is converted
    // before it is used to cut the string.
    const std::size_t within = text.byteOffset(full.lineFragments()[1].range.end());
    const AttributedString cut = truncatedTail(text, within, fitsTwo);
    EXPECT_TRUE(fitsTwo(cut));
    // The ellipsis takes three bytes in UTF-8, so four is the least that leaves any text before
    // it. This also keeps the index four from the end valid.
    ASSERT_GE(cut.string().size(), 4u);
    EXPECT_EQ(cut.string().substr(cut.string().size() - 3), "\u2026");
    EXPECT_NE(cut.string()[cut.string().size() - 4], ' ') << "no space before the ellipsis";
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the kept words are a prefix of the text.
    EXPECT_EQ(text.string().rfind(cut.string().substr(0, cut.string().size() - 3), 0), 0u) << "a start of the text";
    EXPECT_EQ(limitedLayout(text, 120, 2, true).lineFragments().size(), 2u);
    EXPECT_EQ(limitedLayout(text, 120, 0, true).lineFragments().size(), full.lineFragments().size()) << "0: no limit";
}

} // namespace
