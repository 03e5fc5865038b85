#include "platform/text/DrawnVariations.h"
#include "platform/text/LineBreak.h"
#include "platform/text/PangoParagraph.h"
#include "platform/text/PangoShared.h"
#include "platform/text/WordWidths.h"
#include "platform/text/TextLayout.h"

#include <gtest/gtest.h>
#include <hb.h>
#include <pango/pango.h>

#include <cmath>

using namespace platform;

namespace {

struct PangoLine {
    int start;
    int width;
};

// The lines Pango itself makes of a one-paragraph text in one font.
std::vector<PangoLine> pangoLines(const std::string& text, const Font& font, double width) {
    PangoLayout* layout = pango_layout_new(sharedPangoContext());
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoFontDescription* desc = newPangoDescription(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    std::vector<PangoLine> lines;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        auto* line = static_cast<PangoLayoutLine*>(l->data);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        lines.push_back({line->start_index, logical.width});
    }
    g_object_unref(layout);
    return lines;
}

const std::string prose = "Keep an eye on the memory graph while the flaky suite runs twice; the release build "
                          "failed on two targets, and the notes at example.com say why — retry with care, friends.";

} // namespace

TEST(QuickLineBreaks, BreakWhereTheFullLayoutBreaks) {
    for (double size : {11.0, 14.0, 16.0}) {
        Font font = Font::system(size);
        for (double width : {120.0, 160.0, 240.0, 360.0}) {
            TextAttributes attrs;
            attrs.font = font;
            AttributedString text(prose, attrs);
            auto quick = quickLineBreaks(text, 0, prose.size(), ParagraphStyle{}, font, width);
            ASSERT_TRUE(quick) << size << " " << width;
            auto full = pangoLines(prose, font, width);
            ASSERT_EQ(quick->size(), full.size()) << size << " " << width;
            for (std::size_t i = 0; i < full.size(); ++i) {
                EXPECT_EQ((*quick)[i].start, full[i].start) << size << " " << width << " line " << i;
                EXPECT_NEAR((*quick)[i].width / 1024.0, full[i].width / 1024.0, 0.05) << size << " " << width;
            }
        }
    }
}

TEST(QuickLineBreaks, LeaveHardCasesToTheFullLayout) {
    Font font = Font::system(14);
    TextAttributes attrs;
    attrs.font = font;
    auto quick = [&](const std::string& s, ParagraphStyle style = {}, double width = 200) {
        return quickLineBreaks(AttributedString(s, attrs), 0, s.size(), style, font, width).has_value();
    };
    EXPECT_TRUE(quick("plain words"));
    EXPECT_FALSE(quick("emoji \xF0\x9F\x98\x80 here"));
    EXPECT_FALSE(quick("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D")); // right to left
    ParagraphStyle centred;
    centred.alignment = TextAlignment::center;
    EXPECT_FALSE(quick("centred", centred));
    EXPECT_FALSE(quick("a\tb")); // a tab without stops
    TextAttributes kerned = attrs;
    kerned.kern = 1;
    EXPECT_FALSE(quickLineBreaks(AttributedString("kerned", kerned), 0, 6, ParagraphStyle{}, font, 200));
    // Either way, the layout is whole.
    TextLayout layout(AttributedString("emoji \xF0\x9F\x98\x80 here and " + std::string(200, 'x'), attrs), 200);
    EXPECT_GT(layout.lineFragments().size(), 1u);
}

TEST(QuickLineBreaks, MixedRunsIndentsAndTabStopsBreakLikePango) {
    Font body = Font::system(14);
    TextAttributes plain, bold, code, image;
    plain.font = body;
    bold.font = Font::system(14, FontWeight::semibold);
    code.font = Font::monospacedSystem(12.5);
    code.background = Color::grey(1, 0.1);
    auto bar = std::make_shared<TextAttachment>();
    bar->bounds = {0, -1, 59, 12};
    image.attachment = bar;
    AttributedString text("\u2022\t", plain);
    text.append("Run ", plain);
    text.append("pnpm verify --shard 12", code);
    text.append(" before pushing, then check the ", plain);
    text.append("flaky suite twice", bold);
    text.append(" and watch the memory graph while it runs  ", plain);
    text.append("\xEF\xBF\xBC", image);
    text.append(" done.", plain);
    ParagraphStyle hanging;
    hanging.headIndent = 14;
    hanging.defaultTabInterval = 14;
    hanging.tabStops = {14};
    for (double width : {150.0, 220.0, 360.0}) {
        auto quick = quickLineBreaks(text, 0, text.string().size(), hanging, body, width);
        ASSERT_TRUE(quick) << width;
        PangoLayout* layout = paragraphLayout(text, 0, text.string().size(), hanging, body, width);
        auto full = breakLines(layout);
        g_object_unref(layout);
        ASSERT_EQ(quick->size(), full.size()) << width;
        for (std::size_t i = 0; i < full.size(); ++i) {
            EXPECT_EQ((*quick)[i].start, full[i].start) << width << " line " << i;
            EXPECT_EQ((*quick)[i].x, full[i].x) << width << " line " << i;
            EXPECT_NEAR((*quick)[i].width / 1024.0, full[i].width / 1024.0, 0.05) << width << " line " << i;
            EXPECT_EQ((*quick)[i].height, full[i].height) << width << " line " << i;
            EXPECT_EQ((*quick)[i].ascent, full[i].ascent) << width << " line " << i;
        }
    }
}

// Kept widths are the widths a fresh shaping gives, while the table grows, once
// it is full (it keeps no more), and after a new pass has made room.
TEST(WordWidthCache, KeptWidthsAreThoseOfAFreshShaping) {
    Font font = Font::system(13);
    auto fresh = [&](std::string_view piece) {
        WordWidthCache once;
        return once.widths(once.font(font), piece);
    };
    WordWidthCache kept;
    FontWords& pieces = kept.font(font);
    std::vector<std::string> words;
    for (int i = 0; i < 120'000; ++i) {
        std::string word = std::to_string(i);
        if (i % 3) word += ' ';
        words.push_back(std::move(word));
    }
    for (const auto& word : words) kept.widths(pieces, word);
    for (bool newPass : {false, true}) {
        if (newPass) kept.startPass();
        for (std::size_t i = 0; i < words.size(); i += 997) {
            WordWidths again = kept.widths(pieces, words[i]);
            WordWidths expected = fresh(words[i]);
            EXPECT_EQ(again.full, expected.full) << words[i];
            EXPECT_EQ(again.core, expected.core) << words[i];
            if (words[i].back() == ' ')
                EXPECT_LT(again.core, again.full) << words[i];
            else
                EXPECT_EQ(again.core, again.full) << words[i];
        }
    }
    EXPECT_EQ(kept.widths(pieces, "\xE2\x80\x8B\xF0\x9F\xAB\xA0").full, -1) << "a glyph the font lacks";
}

// Each line of a word wider than the line holds as many of its letters as fit,
// and no hyphen is added: lines are drawn as their own text.
TEST(QuickLineBreaks, AWordWiderThanTheLineFillsEachLineWithTheLettersThatFit) {
    Font font = Font::system(14);
    TextAttributes attrs;
    attrs.font = font;
    auto widthOf = [&](const std::string& s) {
        auto one = quickLineBreaks(AttributedString(s, attrs), 0, s.size(), ParagraphStyle{}, font, 0);
        return one ? (*one)[0].width : -1;
    };
    const std::int64_t w = widthOf("w");
    for (double width : {60.0, 120.0, 200.0}) {
        std::string s = "see " + std::string(150, 'w') + " and then a few words more";
        auto quick = quickLineBreaks(AttributedString(s, attrs), 0, s.size(), ParagraphStyle{}, font, width);
        ASSERT_TRUE(quick) << width;
        const auto limit = static_cast<std::int64_t>(width * 1024);
        EXPECT_EQ((*quick)[0].start, 0) << width; // "see" alone: the word does not fit beside it
        EXPECT_EQ((*quick)[1].start, 4) << width;
        std::size_t letters = 0;
        for (std::size_t i = 1; i < quick->size() && letters < 150; ++i) {
            const LineBreak& line = (*quick)[i];
            std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(line.length), 150 - letters);
            letters += count;
            EXPECT_LE(line.width, limit) << width << " line " << i;
            if (letters < 150) {
                EXPECT_GT(line.width + w, limit) << width << " line " << i;
            }
        }
        EXPECT_EQ(letters, 150u) << width;
        EXPECT_EQ(quick->back().start + quick->back().length, static_cast<int>(s.size()));
    }
}

// Hundreds of thousands of letters without a space: every line fits and the sums
// stay exact where an int of Pango units would have overflowed.
TEST(QuickLineBreaks, AnEndlessWordFillsLinesThatFit) {
    Font font = Font::system(14);
    TextAttributes attrs;
    attrs.font = font;
    const std::string word(300'000, 'w');
    const double width = 280;
    auto quick = quickLineBreaks(AttributedString(word, attrs), 0, word.size(), ParagraphStyle{}, font, width);
    ASSERT_TRUE(quick);
    ASSERT_GT(quick->size(), 1000u);
    std::size_t covered = 0;
    for (const LineBreak& line : *quick) {
        EXPECT_EQ(static_cast<std::size_t>(line.start), covered);
        EXPECT_LE(line.width, static_cast<std::int64_t>(width * 1024));
        covered += static_cast<std::size_t>(line.length);
    }
    EXPECT_EQ(covered, word.size());
    // Unwrapped, the one line is as wide as its letters together.
    auto unwrapped = quickLineBreaks(AttributedString(word, attrs), 0, word.size(), ParagraphStyle{}, font, 0);
    ASSERT_TRUE(unwrapped);
    ASSERT_EQ(unwrapped->size(), 1u);
    auto one = quickLineBreaks(AttributedString("w", attrs), 0, 1, ParagraphStyle{}, font, 0);
    ASSERT_TRUE(one);
    EXPECT_GT((*unwrapped)[0].width, std::int64_t{1} << 31);
    EXPECT_EQ((*unwrapped)[0].width, (*one)[0].width * 300'000);
}

namespace {

std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// Each zero-width character: a soft hyphen, the zero-width space, joiners,
// marks of direction, the word joiner and the format characters after it.
std::vector<std::string> zeroWidthCharacters() {
    std::vector<std::string> all = {"\u00AD", "\u200B", "\u200C", "\u200D", "\u200E", "\u200F"};
    for (char32_t c = 0x2060; c <= 0x206F; ++c) {
        if (c == 0x2065) continue; // unassigned
        all.push_back(std::string{'\xE2', '\x81', static_cast<char>(0x80 | (c & 0x3F))});
    }
    return all;
}

} // namespace

// The advance of a piece shaped whole by HarfBuzz, as the quick breaker sets a font up.
class WholeShaper {
public:
    explicit WholeShaper(const Font& font) {
        hb_blob_t* blob = hb_blob_create_from_file(font.face().file.c_str());
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(font.face().index & 0xffff));
        font_ = hb_font_create(face);
        int scale = static_cast<int>(std::lround(font.pointSize() * 1024));
        hb_font_set_scale(font_, scale, scale);
        std::vector<hb_variation_t> variations;
        for (const auto& [tag, value] : drawnVariations(font))
            variations.push_back({static_cast<hb_tag_t>(tag), static_cast<float>(value)});
        hb_font_set_variations(font_, variations.data(), static_cast<unsigned>(variations.size()));
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    ~WholeShaper() {
        hb_buffer_destroy(buffer_);
        hb_font_destroy(font_);
    }
    WholeShaper(const WholeShaper&) = delete;
    WholeShaper& operator=(const WholeShaper&) = delete;

    std::int64_t width(const std::string& piece) {
        hb_buffer_clear_contents(buffer_);
        hb_buffer_add_utf8(buffer_, piece.data(), static_cast<int>(piece.size()), 0, static_cast<int>(piece.size()));
        hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer_, HB_SCRIPT_LATIN);
        hb_buffer_set_language(buffer_, hb_language_from_string("en", -1));
        hb_shape(font_, buffer_, nullptr, 0);
        unsigned count = 0;
        hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
        std::int64_t width = 0;
        for (unsigned i = 0; i < count; ++i) width += positions[i].x_advance;
        return width;
    }

private:
    hb_font_t* font_ = nullptr;
    hb_buffer_t* buffer_ = hb_buffer_create();
};

// Runs of zero-width characters, of one kind or mixed, between letters that
// kern, join or take contextual forms, in the label fonts: the widths kept are
// those HarfBuzz gives the piece shaped whole.
TEST(WordWidthCache, ZeroWidthRunsAreAsWideAsShapedWhole) {
    const std::vector<std::string> zeroWidth = zeroWidthCharacters();
    std::string mixed;
    for (const std::string& c : zeroWidth) mixed += c;
    for (const Font& font : {Font::system(12.5), Font::system(14, FontWeight::semibold)}) {
        WholeShaper whole(font);
        WordWidthCache cache;
        FontWords& pieces = cache.font(font);
        for (const char* around : {"AV", "To", "fi", "W-", "1/", "ff", "W.", "A\u030A"}) {
            std::vector<std::string> runs = {mixed, repeated(mixed, 3), mixed + "\u00AD\u00AD" + mixed};
            for (const std::string& c : zeroWidth)
                for (std::size_t count : {1, 2, 40}) runs.push_back(repeated(c, count));
            for (const std::string& run : runs) {
                const std::string letters = around;
                const std::string piece = letters.substr(0, 1) + run + letters.substr(1) + run + "  ";
                const WordWidths w = cache.widths(pieces, piece);
                EXPECT_EQ(w.full, whole.width(piece)) << around << " " << run.size() << " " << font.description();
            }
        }
    }
}

// A run of soft hyphens after a letter costs the shaper the square of its
// length when given whole; measured, wrapped or not, its cost in shaped bytes
// grows no faster than the run, and it measures as a run of one does.
TEST(QuickLineBreaks, ASoftHyphenRunCostsItsLengthNotItsSquare) {
    Font font = Font::system(14);
    TextAttributes attrs;
    attrs.font = font;
    std::vector<std::size_t> costs;
    const std::size_t lengths[] = {1'000, 10'000, 100'000};
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        // Letters of their own for each length, so no width is known beforehand.
        const std::string letters = repeated("W", 80 + i);
        const std::string text = repeated("\u00AD", lengths[i]) + letters + repeated("\u00AD", lengths[i]) + " and " + letters;
        const std::string one = "\u00AD" + letters + "\u00AD and " + letters;
        const std::size_t before = quickShapedBytes();
        const Rect measured = TextLayout::measure(AttributedString(text, attrs), 0);
        const Rect wrapped = TextLayout::measure(AttributedString(text, attrs), 300);
        costs.push_back(quickShapedBytes() - before);
        EXPECT_EQ(measured.width, TextLayout::measure(AttributedString(one, attrs), 0).width) << lengths[i];
        EXPECT_EQ(wrapped.height, TextLayout::measure(AttributedString(one, attrs), 300).height) << lengths[i];
        EXPECT_LE(costs.back(), 2 * text.size()) << lengths[i];
    }
    EXPECT_LE(costs[1], 10 * costs[0] + 1024);
    EXPECT_LE(costs[2], 10 * costs[1] + 1024);
}

namespace {

// Six letters of their own for each number and kind, and a space.
std::string distinctWord(char kind, std::size_t number) {
    std::string word(1, kind);
    for (int i = 0; i < 5; ++i, number /= 26) word += static_cast<char>('a' + number % 26);
    return word + ' ';
}

// The bytes a pass over `count` distinct words of `kind`, each seen `times`
// times, gives the shaper.
std::size_t shapedByPass(WordWidthCache& cache, FontWords& font, char kind, std::size_t count, int times = 1) {
    cache.startPass();
    const std::size_t before = cache.shapedBytes();
    for (int time = 0; time < times; ++time)
        for (std::size_t i = 0; i < count; ++i) cache.widths(font, distinctWord(kind, i));
    return cache.shapedBytes() - before;
}

} // namespace

// A pass over words after passes over others that leave the table near its
// bounds or full: it shapes each of its words once, though it sees them twice,
// and the same pass again finds every word it shaped, and so does a third.
// (After an empty table or one past half full: the paragraph wrapped again.)
TEST(WordWidthCache, ARepeatedPassFindsItsWords) {
    struct Case {
        const char* table;
        std::size_t before;
        std::size_t words;
    };
    const Case cases[] = {{"near its bounds", 99'000, 1'500}, {"full", 100'000, 20'000}};
    const Font font = Font::system(14);
    for (const Case& c : cases) {
        WordWidthCache cache;
        FontWords& pieces = cache.font(font);
        shapedByPass(cache, pieces, 'o', c.before);
        EXPECT_EQ(shapedByPass(cache, pieces, 'n', c.words, 2), 7 * c.words) << c.table;
        EXPECT_EQ(shapedByPass(cache, pieces, 'n', c.words), 0u) << c.table << ": the second pass";
        EXPECT_EQ(shapedByPass(cache, pieces, 'n', c.words), 0u) << c.table << ": the third pass";
    }
}

// A pass over more distinct words than the table holds keeps as many as it
// can: the same pass again shapes only the rest. One that shapes as many new
// words on a full table and then finds the old ones again keeps no more than
// the table holds either.
TEST(WordWidthCache, APassPastTheBoundsKeepsWhatItCan) {
    WordWidthCache cache;
    FontWords& pieces = cache.font(Font::system(14));
    const std::size_t first = shapedByPass(cache, pieces, 'w', 110'000);
    const std::size_t second = shapedByPass(cache, pieces, 'w', 110'000);
    EXPECT_EQ(first, 7 * 110'000u);
    EXPECT_EQ(second, 7 * 10'000u);
    EXPECT_LE(cache.entries(), 100'000u);

    cache.startPass();
    for (char kind : {'n', 'w'})
        for (std::size_t i = 0; i < 100'000; ++i) cache.widths(pieces, distinctWord(kind, i));
    EXPECT_LE(cache.entries(), 200'000u) << "while the pass runs: the table and what waits for room";
    cache.startPass();
    EXPECT_LE(cache.entries(), 100'000u);
    EXPECT_EQ(shapedByPass(cache, pieces, 'n', 100'000), 0u) << "the words the pass shaped first are kept";
}

// Through the layout: one paragraph of 60,000 distinct words
// wrapped three times, after another as large: the second and third wrapping
// shape nothing, and the lines are the first's.
TEST(QuickLineBreaks, AParagraphWrappedAgainFindsItsWords) {
    TextAttributes attrs;
    attrs.font = Font::system(14);
    for (char kind : {'p', 'q'}) {
        std::string text;
        for (std::size_t i = 0; i < 60'000; ++i) text += distinctWord(kind, i);
        const AttributedString paragraph(text, attrs);
        const std::size_t before = quickShapedBytes();
        const Rect first = TextLayout::measure(paragraph, 300);
        EXPECT_GE(quickShapedBytes() - before, text.size() - 1) << kind;
        for (int again = 0; again < 2; ++again) {
            const std::size_t shaped = quickShapedBytes();
            EXPECT_EQ(TextLayout::measure(paragraph, 300), first) << kind;
            EXPECT_EQ(quickShapedBytes() - shaped, 0u) << kind << " wrapped again";
        }
    }
}
