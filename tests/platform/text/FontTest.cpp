/*
 * Checks how fonts are found, varied, measured and registered, against real faces instead of
 * fakes. The exact names expected mean that Inter, DejaVu and Noto Color Emoji have to be
 * installed where the tests run. Several tests also lay text out, so that what a font reports and
 * what the layout does with it cannot drift apart. The registry tests change the set of fonts the
 * process knows, one of them in a child process.
 */
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/PangoShared.h"
#include "platform/text/TextLayout.h"
#include "tests/platform/text/RenamedFont.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace platform;

TEST(Font, SystemFontsStandInAsInterDejaVuAndNoto) {
    EXPECT_EQ(Font::system(13).family(), "Inter");
    EXPECT_EQ(Font::system(13).name(), "Inter-Regular");
    EXPECT_EQ(Font::system(13, FontWeight::semibold).name(), "Inter-SemiBold");
    EXPECT_EQ(Font::system(13, FontWeight::medium).weight(), 500);
    EXPECT_EQ(Font::monospacedSystem(12).family(), "DejaVu Sans Mono");
    // The serif and emoji look-ups can come back empty, so each is asserted before it is
    // dereferenced.
    ASSERT_TRUE(Font::serifSystem(15));
    EXPECT_EQ(Font::serifSystem(15)->family(), "DejaVu Serif");
    ASSERT_TRUE(Font::emoji(15));
    EXPECT_EQ(Font::emoji(15)->family(), "Noto Color Emoji");
    EXPECT_DOUBLE_EQ(Font::system(13.5).pointSize(), 13.5);
}

TEST(Font, FindsByFamilyOrPostScriptNameAndReportsAMissingFamily) {
    struct Case {
        const char* name;
        const char* postscript; // nullptr: not found
    };
    // Family names match whatever their case, and PostScript names pick a single face. Font
    // matching by nature offers the nearest font for an unknown name, so the rows without a result
    // catch a substitute passed off as a find.
    const Case cases[] = {
        {"Inter", "Inter-Regular"},           {"inter", "Inter-Regular"},
        {"Inter-Bold", "Inter-Bold"},         {"DejaVu Serif", "DejaVuSerif"},
        {"DejaVuSansMono", "DejaVuSansMono"}, {"Newsreader 16pt", nullptr},
        {"Definitely Not A Font", nullptr},   {"", nullptr},
    };
    for (const auto& c : cases) {
        auto font = Font::named(c.name, 12);
        if (!c.postscript) {
            // The message is built only when the expectation fails, which is when a font was
            // found, so an empty result is not dereferenced.
            EXPECT_FALSE(font) << c.name << " was substituted by " << font->name();
            continue;
        }
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->name(), c.postscript) << c.name;
    }
}

TEST(Font, TraitsFollowTheFamilyOrKeepTheFont) {
    Font serif = *Font::serifSystem(15);
    EXPECT_TRUE(serif.withBoldTrait().isBold());
    EXPECT_EQ(serif.withBoldTrait().name(), "DejaVuSerif-Bold");
    EXPECT_TRUE(serif.withItalicTrait().isItalic());
    // Noto Color Emoji has no bold or italic face: the font comes back unchanged.
    Font emoji = *Font::emoji(15);
    EXPECT_EQ(emoji.withBoldTrait(), emoji);
    EXPECT_EQ(emoji.withItalicTrait(), emoji);
}

TEST(Font, MetricsScaleWithSizeAndMatchTheLayout) {
    Font small = Font::system(10), large = Font::system(20);
    FontMetrics a = small.metrics(), b = large.metrics();
    EXPECT_GT(a.ascender, 0);
    // The descender is negative, measured down from the baseline, so a line's extent is ascender
    // minus descender.
    EXPECT_LT(a.descender, 0);
    EXPECT_NEAR(b.ascender, 2 * a.ascender, 0.05);
    EXPECT_GT(a.xHeight, 0);
    EXPECT_GT(a.capHeight, a.xHeight);
    EXPECT_GT(a.boundingHeight, a.ascender - a.descender - 0.01);
    TextAttributes attrs;
    attrs.font = large;
    TextLayout one(AttributedString("Hg", attrs), 0);
    EXPECT_NEAR(one.height(), large.defaultLineHeight(), 1e-6);
}

TEST(Font, GlyphBoundsAndVariationsAreReadFromTheFace) {
    Font inter = Font::system(100);
    auto x = inter.glyphBounds(U'x');
    ASSERT_TRUE(x);
    // A lowercase x has a flat top, so its box should be about as tall as the x-height; the slack
    // is 2 at a size of 100.
    EXPECT_NEAR(x->height, inter.metrics().xHeight, 2);
    EXPECT_FALSE(inter.glyphBounds(U'\U0001F600')); // no emoji in Inter
    EXPECT_TRUE(inter.variationAxes().empty());     // the installed Inter is static
    Font varied = inter.withVariation(fontTag("wght"), 600, 12);
    // The asked weight is reported even though this face has no axis to vary.
    EXPECT_EQ(varied.weight(), 600);
    EXPECT_DOUBLE_EQ(varied.pointSize(), 12);
    EXPECT_NE(varied.description(), inter.description());
    // The tag packs four ASCII letters with the first in the highest byte: w is 77, g is 67, h is
    // 68 and t is 74 in hexadecimal.
    EXPECT_EQ(fontTag("wght"), 0x77676874u);
}

TEST(FontRegistry, ARegisteredFileIsFoundByItsFamilyName) {
    vesk::test::TempDir dir;
    std::string path = dir / "probe.ttf";
    ASSERT_TRUE(vesk::test::writeRenamedFont(path, "VeskProbe A"));
    // Asking before registration also shows that an earlier miss does not hide the font from the
    // look-up below.
    EXPECT_FALSE(Font::named("VeskProbe A", 12)) << "must not be found before registration";
    ASSERT_TRUE(registerFontFile(path));
    auto font = Font::named("VeskProbe A", 12);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family(), "VeskProbe A");
    // The family name alone could come from another face; the file path proves that the registered
    // one was picked.
    EXPECT_EQ(font->face().file, path);
    // The layout draws with the registered face, not a substitute.
    TextAttributes attrs;
    attrs.font = *font;
    TextLayout layout(AttributedString("abc", attrs), 0);
    EXPECT_GT(layout.boundingRect().width, 0);

    vesk::test::writeFile(dir / "bogus.ttf", "not a font");
    // A file that is no font and a path that does not exist are both reported by the return value.
    EXPECT_FALSE(registerFontFile(dir / "bogus.ttf"));
    EXPECT_FALSE(registerFontFile(dir / "absent.ttf"));
}

// Pango's own threads still match and sort a font just asked for when registered
// fonts change the font set; emptying the map's caches under them crashed the
// process now and then (SIGFPE in a hash lookup), and nearly every run of this many
// changes. A map once used must be left alone.
TEST(FontRegistry, TheFontSetChangesWhilePangoStillSortsAFontJustAskedFor) {
    // This style starts the test program afresh for the child instead of going on from a bare
    // fork, which would carry over only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 4000; ++i) {
                // The family alternates and the size grows each round, so each round asks for a
                // font not asked for before and gives Pango new work.
                PangoFontDescription* d = pango_font_description_from_string(i % 2 ? "serif" : "sans");
                pango_font_description_set_absolute_size(d, (10 + i) * PANGO_SCALE);
                // A loaded font comes with a reference that belongs to the caller, so it is
                // dropped here at once.
                if (PangoFont* font = pango_font_map_load_font(sharedFontMap(), sharedPangoContext(), d)) g_object_unref(font);
                pango_font_description_free(d);
                fontSetChanged();
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace platform {
namespace {

TEST(FontFeatures, TabularDigitsShapeEveryDigitAlike) {
    Font font = Font::system(13);
    Font tabular = font.withFeature("tnum");
    EXPECT_NE(tabular, font);
    EXPECT_NE(tabular.description(), font.description()) << "measurements are cached by description";
    // Asking for the same feature twice keeps one entry, and the next line checks that a change of
    // size keeps the features.
    EXPECT_EQ(tabular.withFeature("tnum").features().size(), 1u);
    EXPECT_EQ(tabular.withSize(20).features(), tabular.features());
    auto width = [](const Font& f, const char* text) {
        TextAttributes attributes;
        attributes.font = f;
        return TextLayout::measure(AttributedString(text, attributes), 1000).width;
    };
    EXPECT_EQ(width(tabular, "111"), width(tabular, "000"));
    // Without the feature the two widths must differ, or the equality above would hold for a font
    // that ignores it.
    EXPECT_NE(width(font, "111"), width(font, "000"));
    // Drawn text takes the feature too: the laid-out line is as wide as measured.
    TextAttributes attributes;
    attributes.font = tabular;
    TextLayout layout(AttributedString("111", attributes), 1000);
    EXPECT_NEAR(layout.usedRect().width, width(tabular, "000"), 0.01);
}

} // namespace
} // namespace platform
