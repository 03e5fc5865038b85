#include "platform/text/PangoParagraph.h"
#include "platform/text/PangoShared.h"
#include "platform/text/TextLayout.h"
#include "platform/text/ZeroWidth.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;

namespace {

std::string repeated(const std::string& piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

double widthOf(const std::string& text, const Font& font) {
    TextAttributes plain;
    plain.font = font;
    return TextLayout::measure(AttributedString(text, plain), 0).width;
}

// A glyph as drawn: its font, its index, its advance and offsets.
using Glyph = std::tuple<std::string, PangoGlyph, int, int, int>;

// The glyphs a layout draws on its first line; the invisible ones it gives no glyph are left out.
std::vector<Glyph> drawnGlyphs(PangoLayout* layout) {
    std::vector<Glyph> glyphs;
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    for (GSList* l = line ? line->runs : nullptr; l; l = l->next) {
        auto* run = static_cast<PangoGlyphItem*>(l->data);
        PangoFontDescription* described = pango_font_describe(run->item->analysis.font);
        char* name = pango_font_description_to_string(described);
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& g = run->glyphs->glyphs[i];
            if (g.glyph == PANGO_GLYPH_EMPTY) continue;
            glyphs.emplace_back(name, g.glyph, g.geometry.width, g.geometry.x_offset, g.geometry.y_offset);
        }
        g_free(name);
        pango_font_description_free(described);
    }
    return glyphs;
}

// Pango itself given the whole paragraph, untouched: its width and glyphs.
struct Whole {
    double width;
    std::vector<Glyph> glyphs;
};

Whole pangoWhole(const std::string& text, const Font& font) {
    PangoLayout* layout = pango_layout_new(sharedPangoContext());
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoFontDescription* desc = newPangoDescription(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    Whole whole{logical.width / double(PANGO_SCALE), drawnGlyphs(layout)};
    g_object_unref(layout);
    return whole;
}

std::vector<Glyph> ourGlyphs(const std::string& text, const Font& font) {
    TextAttributes plain;
    plain.font = font;
    PangoLayout* layout = paragraphLayout(AttributedString(text, plain), 0, text.size(), ParagraphStyle{}, font, 0);
    std::vector<Glyph> glyphs = drawnGlyphs(layout);
    g_object_unref(layout);
    return glyphs;
}

// The code points of a text, for messages.
std::string codes(const std::string& text, std::size_t count = 6) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && count > 0; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t code = n == 1 ? c : c & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
        char hex[16];
        std::snprintf(hex, sizeof hex, " U+%04X", static_cast<unsigned>(code));
        out += hex;
        --count;
    }
    return out;
}

// One of each kind of invisible character the shaper skips.
const std::vector<std::string>& invisibleKinds() {
    static const std::vector<std::string> kinds = {
        "\u00AD", "\u200B", "\u200C", "\u200D", "\u200E",     "\u200F",     "\u2060", "\u2061", "\u2063", "\uFEFF", "\uFE0F",
        "\uFE00", "\u034F", "\u061C", "\u180E", "\U000E0020", "\U000E0101", "\u2066", "\u2069", "\u202A", "\u202C",
    };
    return kinds;
}

// A text drawn at random: words of Latin, Hebrew or Arabic (one script a
// paragraph, or mixed), between runs of invisible characters of random kinds,
// orders and lengths.
std::string randomText(std::mt19937& random, std::size_t runLimit) {
    static const std::vector<std::vector<std::string>> words = {
        {"AV", "To", "Wave", "fi", "office", "Lisbon", "-", "ok.", "1/2"},
        {"\u05e9\u05dc\u05d5\u05dd", "\u05e2\u05d5\u05dc\u05dd", "\u05de\u05d4", "\u05e0\u05e9\u05de\u05e2"},
        {"\u0644", "\u0627", "\u0644\u0627", "\u0628\u0645", "\u0645\u0631\u062d\u0628\u0627", "\u0628\u0643", "\u0641\u064a"},
    };
    const std::vector<std::string>& kinds = invisibleKinds();
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const std::size_t script = pick(4);
    std::string text;
    for (std::size_t piece = 0, pieces = 2 + pick(5); piece < pieces; ++piece) {
        const std::vector<std::string>& from = words[script < 3 ? script : pick(3)];
        text += from[pick(from.size())];
        if (pick(4) == 0) text += ' ';
        // A run of a few kinds, each character drawn from them. Controls of
        // direction come in short runs: the bidirectional library Pango uses
        // reads freed memory in some paragraphs of a hundred unmatched ones.
        std::vector<std::string> mix;
        bool controls = false;
        for (std::size_t k = 0, count = 1 + pick(4); k < count; ++k) {
            mix.push_back(kinds[pick(kinds.size())]);
            for (const char* control : {"\u2066", "\u2069", "\u202A", "\u202C"}) controls = controls || mix.back() == control;
        }
        for (std::size_t k = 0, length = pick(controls ? 12 : runLimit); k < length; ++k) text += mix[pick(mix.size())];
    }
    return text;
}

// Where each character of a text starts, and its end.
std::vector<std::size_t> characterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

// A long run of controls of direction drawn at random: embeddings, overrides
// and isolates opened and closed as brackets nest, a few left unmatched, now
// and then another invisible character between them.
std::string randomControls(std::mt19937& random) {
    const char* opens[] = {"\u202A", "\u202B", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068"};
    const char* others[] = {"\u00AD", "\u200B", "\u200D", "\u200E", "\u200F", "\uFEFF", "\u2060"};
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::string run;
    std::vector<bool> isolates;
    for (std::size_t k = 0, length = 40 + pick(400); k < length; ++k) {
        const std::size_t draw = pick(40);
        if (draw == 0) {
            run += others[pick(std::size(others))];
        } else if (draw == 1) {
            run += pick(2) ? "\u2069" : "\u202C"; // unmatched, or ending an outer one
        } else if (draw < 21 && isolates.size() < 40) {
            const std::size_t open = pick(std::size(opens));
            run += opens[open];
            isolates.push_back(open >= 4);
        } else if (!isolates.empty()) {
            run += isolates.back() ? "\u2069" : "\u202C";
            isolates.pop_back();
        }
    }
    // Some left open: fewer than the bidirectional library copes with.
    for (std::size_t left = pick(4); isolates.size() > left; isolates.pop_back()) run += isolates.back() ? "\u2069" : "\u202C";
    return run;
}

// What a random run is made of: what opens a group and what ends one, what
// a group holds besides groups of its own, and whether ends and openings now
// and then come alone.
struct RunOf {
    std::vector<const char*> opens;
    const char* end;
    std::vector<const char*> held;
    bool alone;
};

// Isolates that open left to right, right to left or to their first strong
// character, and hold invisible characters, marks of direction among them.
const RunOf& isolatesHoldingMarks() {
    static const RunOf run{{"\u2066", "\u2067", "\u2068"},
                           "\u2069",
                           {"\u00AD", "\u200B", "\u200D", "\uFE00", "\u2060", "\u200E", "\u200F", "\u061C"},
                           false};
    return run;
}

// Embeddings and overrides that hold characters the library resolving
// direction sets aside, joiners among them, some left open or ending none.
const RunOf& embeddingsHoldingNothingRead() {
    static const RunOf run{
        {"\u202A", "\u202B", "\u202D", "\u202E"}, "\u202C", {"\u00AD", "\u200B", "\u2060", "\u200D", "\u200C", "\uFEFF"}, true};
    return run;
}

// Embeddings and overrides that hold characters the library resolving
// direction sets aside and marks of direction, some left open or ending none.
const RunOf& embeddingsHoldingMarks() {
    static const RunOf run{{"\u202A", "\u202B", "\u202D", "\u202E"},
                           "\u202C",
                           {"\u00AD", "\u200B", "\u2060", "\uFEFF", "\u200E", "\u200F", "\u061C"},
                           true};
    return run;
}

// The same with joiners and non-joiners among what they hold.
const RunOf& embeddingsHoldingMarksAndJoiners() {
    static const RunOf run{{"\u202A", "\u202B", "\u202D", "\u202E"},
                           "\u202C",
                           {"\u00AD", "\u200B", "\u200D", "\u200C", "\uFEFF", "\u200E", "\u200F", "\u061C"},
                           true};
    return run;
}

// Embeddings and overrides, and isolates, in and around each other, that
// hold characters the library resolving direction sets aside, marks of
// direction, variation selectors and the grapheme joiner, joiners among them,
// some left open or ending none.
const RunOf& embeddingsAndIsolates() {
    static const RunOf run{
        {"\u202A", "\u202B", "\u202D", "\u202E", "\u2066", "\u2067", "\u2068"},
        "\u202C",
        {"\u00AD", "\u200B", "\u200D", "\u200C", "\uFEFF", "\u200E", "\u200F", "\u061C", "\uFE00", "\u034F", "\uFE0F"},
        true};
    return run;
}

// The end of the isolate, or embedding or override, `open`.
const char* endOf(const std::string& open) { return open >= "\u2066" && open <= "\u2068" ? "\u2069" : "\u202C"; }

// A long run of groups drawn at random: each opens, holds what the run's
// groups hold and now and then groups of its own, and ends; what groups hold
// comes between them too.
std::string randomRun(std::mt19937& random, const RunOf& of) {
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    // A few kinds of groups, each drawn once, so a run repeats them as a
    // text does, with some drawn anew.
    auto group = [&](auto& self, std::size_t depth) -> std::string {
        const std::string open = of.opens[pick(of.opens.size())];
        std::string drawn = open;
        for (std::size_t k = 0, length = pick(4); k < length; ++k)
            drawn += depth < 3 && pick(4) == 0 ? self(self, depth + 1) : std::string(of.held[pick(of.held.size())]);
        return drawn + endOf(open);
    };
    std::vector<std::string> kinds;
    for (std::size_t k = 0, count = 1 + pick(4); k < count; ++k) kinds.push_back(group(group, 0));
    std::string run;
    for (std::size_t k = 0, length = 10 + pick(60); k < length; ++k) {
        const std::size_t draw = pick(of.alone ? 12 : 10);
        if (draw == 0)
            run += of.held[pick(of.held.size())];
        else if (draw == 1)
            run += group(group, 0);
        else if (of.alone && draw == 2)
            run += of.end;
        else if (of.alone && draw == 3)
            run += of.opens[pick(of.opens.size())];
        else
            run += kinds[pick(kinds.size())];
    }
    return run;
}

// A text of words, numbers and neutral characters of both directions with
// long runs between them.
std::string randomTextOfRuns(std::mt19937& random, const RunOf& of) {
    static const std::vector<std::string> words = {
        "AV",
        "To",
        "ok.",
        "1",
        "12",
        "-",
        "(",
        ")",
        " ",
        "!",
        "1/2",
        "\u05e9\u05dc\u05d5\u05dd",
        "\u05de\u05d4",
        "\u0644",
        "\u0627",
        "\u0628\u0645",
        "\u0663",
        "\u0661\u0662",
        "$",
        "+",
    };
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::string text;
    for (std::size_t piece = 0, pieces = 2 + pick(4); piece < pieces; ++piece) {
        for (std::size_t w = 0, count = 1 + pick(3); w < count; ++w) text += words[pick(words.size())];
        text += randomRun(random, of);
    }
    return text + words[pick(words.size())];
}

} // namespace

// Letters that join, take a ligature or kern across runs of every kind of
// invisible character and of mixes of them, long and short: measured and
// shaped as Pango itself measures and shapes the whole paragraph.
TEST(ZeroWidthRuns, TextsAcrossInvisibleRunsShapeAsThePangoParagraphWhole) {
    const std::vector<std::pair<std::string, std::string>> around = {
        {"\u0644", "\u0627"},                                       // lam, alef: one ligature
        {"\u0628\u0645", "\u0628\u0628"},                           // Arabic letters that join
        {"\u0645\u0631\u062d\u0628\u0627 \u0644", "\u0627 \u0628"}, // in a sentence
        {"\u05e9 AV", "AV To\u2026"},                               // kerning beside Hebrew
        {"AV", "AV"},                                               // kerning, word by word
        {"To", "ok."},
        {"\u05e9\u05dc\u05d5\u05dd a", "W \u05e2"},
    };
    std::vector<std::string> runs;
    for (const std::string& kind : invisibleKinds())
        for (std::size_t count : {1, 33, 34, 65, 200}) runs.push_back(repeated(kind, count));
    for (const char* mix : {"\u00AD\u200B", "\u00AD\u00AD\u200B", "\u200B\u200C", "\u200D\u200C", "\u200C\u200D\u00AD",
                            "\u200E\u200F", "\uFE0F\u200D", "\u2066\u00AD\u2069"})
        for (std::size_t count : {20, 100}) runs.push_back(repeated(mix, count));
    // Long runs of controls of direction whose pairs open and close at once,
    // nested, with unmatched ends among them and other invisible characters
    // beside them.
    for (const char* pair : {"\u2066\u2069", "\u2067\u2069", "\u2068\u2069", "\u202A\u202C", "\u202B\u202C", "\u202D\u202C",
                             "\u202E\u202C", "\u2067\u202A\u202C\u2069", "\u202B\u2066\u2069\u202C"})
        for (std::size_t count : {9, 40, 150}) runs.push_back(repeated(pair, count));
    runs.push_back(repeated("\u2067", 30) + repeated("\u2069", 30) + repeated("\u202B", 30) + repeated("\u202C", 30));
    runs.push_back("\u202E" + repeated("\u2066\u2069", 60) + "\u2069\u202C\u2067" + repeated("\u202B\u202C", 60) + "\u2069");
    runs.push_back("\u2067" + repeated("\u2066\u2069", 60) + "\u200D" + repeated("\u2069\u2066", 60));
    runs.push_back(repeated("\u00AD", 40) + repeated("\u2066\u2069", 80) + repeated("\u200B", 40) + "\u202E" +
                   repeated("\u202A\u202C", 80) + "\u202C" + repeated("\u200C\u00AD", 30));
    runs.push_back(repeated("\u200E\u2067\u2069", 50) + repeated("\u200F", 20) + repeated("\u2068\u2069", 50));
    // Isolates that hold invisible characters of each kind, side by side,
    // after them and nested, and runs of those around others. (Embeddings
    // left open would nest them past the deepest level, where Pango is no
    // measure.)
    for (const std::string& kind : invisibleKinds()) {
        if (kind == "\u202A") continue;
        for (std::size_t count : {20, 100}) {
            runs.push_back(repeated("\u2066" + kind + "\u2069", count));
            runs.push_back(repeated(kind + "\u2067\u2069", count));
        }
        runs.push_back("\u2066" + repeated("\u2067" + kind + kind + "\u2069", 40) + "\u2069");
        runs.push_back(repeated("\u2068" + kind + "\u2069\u00AD", 30) + repeated("\u2066\u200B" + kind + "\u2069", 30));
    }
    runs.push_back(repeated("\u2066\u2067\uFE00\u2069\u200F\u2069", 40) + "\u2067" + repeated("\u00AD\u2066\u2069", 40));
    runs.push_back(repeated("\u2066\u00AD", 30) + repeated("\u200D\u2069", 30));
    // A joiner or non-joiner alone inside a long run of other characters.
    runs.push_back(repeated("\u00AD", 60) + "\u200D" + repeated("\u00AD", 60));
    runs.push_back(repeated("\u00AD", 60) + "\u200C" + repeated("\u200B", 60));
    runs.push_back(repeated("\u200D\u00AD", 40) + "\u200C" + repeated("\u00AD\u200D", 40));
    const Font font = Font::system(14);
    for (const auto& [before, after] : around) {
        for (const std::string& run : runs) {
            const std::string text = before + run + after;
            const Whole whole = pangoWhole(text, font);
            EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9)
                << before << codes(run) << " " << run.size() << " bytes " << after;
            EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << before << codes(run) << " " << run.size() << " bytes " << after;
        }
    }
}

// Isolates that differ only in the direction they open, side by side in a row
// after ends that close nothing: a bracket before the run resolves and
// mirrors as in the whole paragraph.
TEST(ZeroWidthRuns, IsolatesThatOpenAnotherDirectionAreOfAnotherKind) {
    const std::string rightToLeft = "\u2067\u2068\u2069\u2069", firstStrong = "\u2068\u2068\u2069\u2069";
    const std::string closingNothing = "\u2069\u2069", after = "\u2068\u2069\u2068\u2069\u2066\u2069\u2068\u2069";
    const Font font = Font::system(14);
    for (std::size_t count : {1, 10, 40}) {
        const std::string text = "V\u0662)" + closingNothing + rightToLeft + closingNothing + rightToLeft +
                                 repeated(firstStrong + rightToLeft, count) + after + "$\u05dd";
        const Whole whole = pangoWhole(text, font);
        EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9) << count;
        EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << count;
    }
}

// Texts of zero-width runs of every kind and length, laid out word by word or
// by Pango (Hebrew, Arabic, emoji, a symbol the font lacks), past the length at
// which a run is cut: cut, each measures exactly as wide.
TEST(ZeroWidthRuns, ACutTextMeasuresAsWideAsTheText) {
    const std::vector<std::string> around = {
        "WAVE To",
        "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd",
        "\u0645\u0631\u062d\u0628\u0627 \u0628\u0643",
        "\U0001F468\u200D\U0001F469 ok",
        "\u2318 key",
    };
    const char* zeroWidth[] = {"\u00AD", "\u200B", "\u200C", "\u200D", "\u2060", "\uFEFF"};
    const Font fonts[] = {Font::system(14)};
    for (const Font& font : fonts) {
        for (const std::string& words : around) {
            for (const char* z : zeroWidth) {
                for (std::size_t count : {2, 33, 34, 61, 65, 100, 300}) {
                    const std::string run = repeated(z, count);
                    for (const std::string& text : {words + run + words + " " + run + repeated(words + " ", 12) + run + "V",
                                                    words + run + words + " " + z + "\u2026" + words + z + words}) {
                        std::string cut = text;
                        EXPECT_EQ(cutZeroWidthRuns(text, cut), count > 2 * zeroWidthRunEnds + 1);
                        EXPECT_EQ(widthOf(cut, font), widthOf(text, font)) << words << " " << z << " x" << count;
                    }
                }
            }
        }
    }
    std::string untouched;
    EXPECT_FALSE(cutZeroWidthRuns("a" + repeated("\u200B", 2 * zeroWidthRunEnds + 1) + "b\u00AD c", untouched))
        << "short runs stay";
    EXPECT_FALSE(cutZeroWidthRuns(repeated("\u2066", 60) + "x", untouched)) << "each isolate counts";
    std::string paired;
    EXPECT_TRUE(cutZeroWidthRuns("x" + repeated("\u2066\u2069", 1000) + "y", paired)) << "isolates closed at once go";
    EXPECT_LT(paired.size(), 100u);
}

// Isolates opened deeper than the levels of direction go (each opening raises
// the level by one or two, to at most 125), with the ends that close them;
// they change no level, and the library resolving direction mishandles them.
// Embeddings before them count, and each paragraph starts afresh at its own
// level.
TEST(ZeroWidthRuns, IsolatesOpenedPastTheDeepestLevelGoWithTheirEnds) {
    const std::string lri = "\u2066", rli = "\u2067", fsi = "\u2068", pdi = "\u2069", lre = "\u202A", pdf = "\u202C";
    const std::string alef = "\u05D0", selector = "\uFE00";
    auto nested = [](const std::string& open, std::size_t count, const std::string& inside, const std::string& close) {
        return repeated(open, count) + inside + repeated(close, count);
    };
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"left to right from level 0: 62 fit", nested(lri, 100, "x", pdi), nested(lri, 62, "x", pdi)},
        {"right to left from level 0: 63 fit", nested(rli, 100, "x", pdi), nested(rli, 63, "x", pdi)},
        {"first strong, no letter inside", nested(fsi, 100, "x", pdi), nested(fsi, 62, "x", pdi)},
        {"right to left in a right-to-left paragraph: 62 fit", alef + nested(rli, 100, "x", pdi),
         alef + nested(rli, 62, "x", pdi)},
        {"after 61 embeddings one more fits", nested(lre, 61, nested(lri, 5, "x", pdi), pdf),
         nested(lre, 61, nested(lri, 1, "x", pdi), pdf)},
        {"none inside embeddings past the deepest", nested(lre, 70, lri + "x" + pdi, pdf), nested(lre, 70, "x", pdf)},
        {"ends with none open stay", repeated(pdi, 10) + repeated(lri, 100) + "x", repeated(pdi, 10) + repeated(lri, 62) + "x"},
        {"opened again after some close", repeated(lri, 64) + repeated(pdi, 3) + selector + repeated(lri, 3) + pdi + selector,
         repeated(lri, 62) + pdi + selector + lri + selector},
    };
    for (const auto& [name, text, expected] : cases) {
        std::string cut;
        ASSERT_TRUE(cutZeroWidthRuns(text, cut)) << name;
        EXPECT_EQ(cut, expected) << name;
        for (const char* separator : {"\n", "\r", "\r\n", "\u2029"}) {
            std::string twice;
            ASSERT_TRUE(cutZeroWidthRuns(text + separator + text, twice)) << name;
            EXPECT_EQ(twice, expected + separator + expected) << name << ", each paragraph afresh";
        }
    }
}

// Of any part of a text, the characters the cut keeps are a part of the cut
// text and measure as the part does: a head or tail that ends inside a run.
TEST(ZeroWidthRuns, WhatTheCutKeepsOfAPartMeasuresAsThePart) {
    const std::string text = "ab" + repeated("\u200B", 40) + "c" + repeated("\u00AD", 4) + repeated("\u200B\u00AD", 30) +
                             "d\u2060e" + repeated("\u2060\u200D", 25) + "\u0644" + repeated("\u200C\u00AD", 20) + "\u0627";
    const ZeroWidthRuns runs(text, ZeroWidthRuns::Use::parts);
    ASSERT_TRUE(runs.cutsAnything());
    EXPECT_LT(runs.cut().size(), text.size() / 2);
    const Font font = Font::system(14);
    const std::vector<std::size_t> boundaries = characterStarts(text);
    for (std::size_t i = 0; i < boundaries.size(); i += 3) {
        const std::size_t from = boundaries[i];
        for (std::size_t to : {boundaries[(i + boundaries.size()) / 2], text.size()}) {
            if (to < from) continue;
            const std::string part = text.substr(from, to - from);
            const std::string kept(runs.cutOf(from, to));
            EXPECT_EQ(kept, runs.cut().substr(runs.cutOffset(from), kept.size()));
            EXPECT_EQ(runs.textOffset(runs.cutOffset(to)) >= to, true) << to;
            EXPECT_NEAR(widthOf(kept + "\u2026", font), widthOf(part + "\u2026", font), 1e-9) << from << " " << to;
            EXPECT_NEAR(widthOf("\u2026" + kept, font), widthOf("\u2026" + part, font), 1e-9) << from << " " << to;
        }
    }
}

// The same where the isolates closed at once that a cut leaves out hold a
// head's end or a tail's start: the part keeps those it leaves open or ends.
TEST(ZeroWidthRuns, WhatTheCutKeepsOfAPartAmongIsolatesMeasuresAsThePart) {
    const std::string closedAtOnce = "\u05e9 AV" + repeated("\u2067\u2069", 30) + repeated("\u2066", 3) +
                                     repeated("\u2069\u2068", 30) + "\u0628\u0645" + repeated("\u2066\u2067\u2069\u2069", 20) +
                                     "\u0628 To" + repeated("\u2069", 3) + repeated("\u2068\u2066\u2069", 20) + "\u0627";
    // Isolates that hold other invisible characters, nested, one left open
    // around a row of them.
    const std::string holding = "\u05e9 AV" + repeated("\u2066\u00AD\u2069", 30) + "\u0628\u0645" +
                                repeated("\u2067\uFE00\u200D\u2069\u00AD", 25) + "\u0628 To\u2066" +
                                repeated("\u2068\u200B\u2066\u200D\u2069\u2069", 20) + "\u2069\u0627";
    const Font font = Font::system(14);
    for (const std::string& text : {closedAtOnce, holding}) {
        const ZeroWidthRuns runs(text, ZeroWidthRuns::Use::parts);
        ASSERT_TRUE(runs.cutsAnything());
        EXPECT_LT(runs.cut().size(), text.size() / 2);
        const std::vector<std::size_t> boundaries = characterStarts(text);
        // Every head, from the start and from the Latin word, and every tail, as
        // the label reads them, beside an ellipsis and a letter that kerns.
        const std::size_t latin = text.find("AV");
        for (std::size_t at : boundaries) {
            const std::pair<std::size_t, std::size_t> parts[] = {{0, at}, {std::min(latin, at), at}, {at, text.size()}};
            for (const auto& [from, to] : parts) {
                const std::string part = text.substr(from, to - from);
                const std::string kept = runs.cutOf(from, to);
                for (const char* beside : {"\u2026", "V"}) {
                    EXPECT_NEAR(widthOf(kept + beside, font), widthOf(part + beside, font), 1e-9) << from << " " << to;
                    EXPECT_NEAR(widthOf(beside + kept, font), widthOf(beside + part, font), 1e-9) << from << " " << to;
                }
            }
        }
    }
}

// Random texts of the whole class, measured and shaped as Pango measures and
// shapes each whole.
TEST(ZeroWidthRuns, RandomTextsShapeAsThePangoParagraphWhole) {
    std::mt19937 random(20261229);
    const Font font = Font::system(14);
    for (int i = 0; i < 600; ++i) {
        const std::string text = randomText(random, i % 4 == 0 ? 300 : 40);
        const Whole whole = pangoWhole(text, font);
        EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9) << i << codes(text, 40);
        EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << i << codes(text, 40);
    }
    // The same with long runs of controls of direction between the words.
    for (int i = 0; i < 200; ++i) {
        std::string text = randomText(random, 20);
        for (std::size_t at = 0, runs = 1 + i % 3; runs > 0; --runs) {
            at = text.find(' ', at + 1);
            if (at == std::string::npos) at = text.size();
            const std::string run = randomControls(random);
            text.insert(at, run);
            at += run.size();
        }
        const Whole whole = pangoWhole(text, font);
        EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9) << i << codes(text, 40);
        EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << i << codes(text, 40);
    }
}

namespace {

// A text an override turns against its script, Arabic left to right or Latin
// right to left, with long runs between its words: each of joiners and
// non-joiners, with a few other invisible characters, selectors, tags and
// embeddings among them, in random orders.
std::string randomTurnedText(std::mt19937& random) {
    static const std::vector<std::string> words = {
        "\u0644", "\u0627", "\u0644\u0627", "\u0628\u0645", "\u0628", "\u0641\u064a", "\u0645\u0631\u062d\u0628\u0627",
        "AV",     "fi"};
    static const std::vector<std::string> others = {"\u00AD", "\u200B",     "\uFE00", "\u034F",      "\u2060",
                                                    "\uFEFF", "\U000E0020", "\uFE0F", "\u202B\u202C"};
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::string text = pick(2) ? "\u202D" : "\u202E";
    for (std::size_t piece = 0, pieces = 2 + pick(3); piece < pieces; ++piece) {
        text += words[pick(words.size())];
        std::vector<std::string> mix = {"\u200C", "\u200D"};
        for (std::size_t k = 0, count = pick(3); k < count; ++k) mix.push_back(others[pick(others.size())]);
        for (std::size_t k = 0, length = pick(120); k < length; ++k) text += mix[pick(mix.size())];
    }
    return text + words[pick(words.size())];
}

} // namespace

// An override turns Arabic left to right, so the shaper reads the run turned
// cluster by cluster, each a character and the joiners after it: the alef
// before the run reads the last joiner of the first cluster that holds one,
// the letter after it the first joiner of the last. Leaving out what starts a
// cluster puts its joiners into the one before.
TEST(ZeroWidthRuns, ARunAnOverrideTurnsKeepsEachJoinerInItsCluster) {
    const std::string shy = repeated("\u00AD", 20);
    const std::vector<std::string> texts = {
        "\u0645\u202D\u0627" + shy + "\u200C" + shy + "\u200D" + shy + "\u0644",
        "\u202D\u0627" + repeated("\u200D", 7) + "\u200C\u200D\u200C\u200C\u200D\u200D\u200D\u200C\u200D\u200D\u200D\u0628",
    };
    const Font font = Font::system(14);
    for (const std::string& text : texts) {
        const Whole whole = pangoWhole(text, font);
        EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9) << codes(text, 80);
        EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << codes(text, 80);
    }
}

namespace {

// The head of `text` up to `at` and its tail from there, each cut from
// `forParts`, measure beside an ellipsis, as the label measures them, as the
// parts themselves do.
void expectHeadAndTailMeasureAsTheParts(const ZeroWidthRuns& forParts, const std::string& text, std::size_t at, const Font& font,
                                        const std::string& note) {
    EXPECT_NEAR(widthOf(forParts.cutOf(0, at) + "\u2026", font), widthOf(text.substr(0, at) + "\u2026", font), 1e-9)
        << note << " " << at;
    EXPECT_NEAR(widthOf("\u2026" + forParts.cutOf(at, text.size()), font), widthOf("\u2026" + text.substr(at), font), 1e-9)
        << note << " " << at;
}

// Random texts of numbers, neutrals and letters of both directions between
// long runs: measured and shaped as Pango measures and shapes each whole, and
// heads and tails, as the label cuts them, from a cut for parts, measured as
// the parts themselves.
template <class Draw>
void expectRandomTextsShapeAsThePangoParagraphWhole(std::mt19937& random, int count, Draw draw) {
    const Font font = Font::system(14);
    // The bytes the whole-text cuts leave out: the texts reach the cut.
    std::size_t cut = 0;
    for (int i = 0; i < count; ++i) {
        const std::string text = draw();
        const ZeroWidthRuns runs(text);
        cut += text.size() - runs.cut().size();
        const Whole whole = pangoWhole(text, font);
        EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9) << i << codes(text, 400);
        EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << i << codes(text, 400);
        const ZeroWidthRuns forParts(text, ZeroWidthRuns::Use::parts);
        const std::vector<std::size_t> starts = characterStarts(text);
        for (int k = 0; k < 4; ++k) {
            const std::size_t at = starts[std::uniform_int_distribution<std::size_t>(0, starts.size() - 1)(random)];
            expectHeadAndTailMeasureAsTheParts(forParts, text, at, font, std::to_string(i));
        }
    }
    EXPECT_GT(cut, 0u);
}

void expectRandomRunsShapeAsThePangoParagraphWhole(std::mt19937& random, const RunOf& of) {
    expectRandomTextsShapeAsThePangoParagraphWhole(random, 300, [&] { return randomTextOfRuns(random, of); });
}

} // namespace

// The shaper reads a run an override turns cluster by cluster, a cluster a
// character with the joiners, selectors and tags after it.
TEST(ZeroWidthRuns, RandomRunsAnOverrideTurnsShapeAsThePangoParagraphWhole) {
    std::mt19937 random(1232);
    expectRandomTextsShapeAsThePangoParagraphWhole(random, 600, [&] { return randomTurnedText(random); });
}

// Between long runs of isolates that hold invisible characters and marks of
// direction.
TEST(ZeroWidthRuns, RandomRunsOfIsolatesHoldingMarksShapeAsThePangoParagraphWhole) {
    std::mt19937 random(1229);
    expectRandomRunsShapeAsThePangoParagraphWhole(random, isolatesHoldingMarks());
}

// Between long runs of embeddings and overrides that hold nothing the library
// resolving direction reads, but for joiners, some left open or ending none.
TEST(ZeroWidthRuns, RandomRunsOfEmbeddingsShapeAsThePangoParagraphWhole) {
    std::mt19937 random(1230);
    expectRandomRunsShapeAsThePangoParagraphWhole(random, embeddingsHoldingNothingRead());
}

// Between long runs of embeddings and overrides that hold marks of direction,
// without joiners and with them.
TEST(ZeroWidthRuns, RandomRunsOfEmbeddingsHoldingMarksShapeAsThePangoParagraphWhole) {
    for (const auto& [seed, of] : {std::pair{1231u, &embeddingsHoldingMarks()}, {1233u, &embeddingsHoldingMarksAndJoiners()}}) {
        std::mt19937 random(seed);
        expectRandomRunsShapeAsThePangoParagraphWhole(random, *of);
    }
}

// Between long runs of embeddings and isolates in and around each other, that
// hold marks of direction, selectors and joiners.
TEST(ZeroWidthRuns, RandomRunsOfEmbeddingsAndIsolatesShapeAsThePangoParagraphWhole) {
    std::mt19937 random(1234);
    expectRandomRunsShapeAsThePangoParagraphWhole(random, embeddingsAndIsolates());
}

// Beside an embedding that holds a letter of direction, an isolate's ends
// resolve to the level of the text around them, not to the one of others of
// its kind in its row: leaving out those of the row's middle drops the lowest
// level between the plus and the T, which then come in the other order.
// Where a row holds embeddings, only pairs in the middle of a repeat go, and a
// line of one pair again and again costs two.
TEST(ZeroWidthRuns, PairsAmongEmbeddingsAndIsolatesGoOnlyInTheMiddleOfARepeat) {
    const std::string marked = "\u2067\u200E\u2069";
    const std::string run = "\u2069\u2067\u00AD\u200E\u2069\u202B\uFEFF\u202C" + marked + "\u200E\u202B\u2067\u2069\u202C" +
                            marked + "\u202B\u202C" + marked + "\u202A\u061C\u202C" + marked + "\u202B\uFEFF\u202C" +
                            "\u2066\u2068\u2069\u2069\u202A";
    const std::string text = "\u200F\u202A\u202A\u202C\uFE0F\u202C+" + run + "T";
    const std::string held = repeated("\u202B\u2067\u200F\u2069\u202C", 40);
    const std::string line = "\u05e9\u05dc\u05d5\u05dd a" + held + "W" + held;
    const Font font = Font::system(14);
    for (const std::string& shaped : {text, line}) {
        const Whole whole = pangoWhole(shaped, font);
        EXPECT_NEAR(widthOf(shaped, font), whole.width, 1e-9) << codes(shaped, 200);
        EXPECT_EQ(ourGlyphs(shaped, font), whole.glyphs) << codes(shaped, 200);
    }
    EXPECT_LT(ZeroWidthRuns(line).cut().size(), 200u);
}

// Pairs that come again and again side by side among embeddings, beside
// selectors, the grapheme joiner and isolates: the first and last time stay,
// and a head or tail that ends inside keeps a whole time from where one
// starts, measuring as the part itself does.
TEST(ZeroWidthRuns, RepeatsAmongEmbeddingsKeepTheirFirstAndLastTime) {
    const Font font = Font::system(14);
    for (const std::string repeat : {"\u202B\u200F\uFE00\u202C\u202A\u200E\uFE00\u202C",
                                     "\u202B\u2067\u200F\u2069\u202C\u2066\u200E\u2069\u202E\u034F\u202C"}) {
        for (const auto& [before, after] : {std::pair<std::string, std::string>{"\u05e9\u05dc\u05d5\u05dd a", "W"},
                                            {"\u0644 1", "( -T"},
                                            {"AV", "\u0627 \u05de\u05d4"}}) {
            const std::string text = before + repeated(repeat, 40) + after;
            const Whole whole = pangoWhole(text, font);
            EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9) << codes(text, 80);
            EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << codes(text, 80);
            EXPECT_LT(ZeroWidthRuns(text).cut().size(), 5 * repeat.size());
            const ZeroWidthRuns forParts(text, ZeroWidthRuns::Use::parts);
            for (std::size_t at : characterStarts(text))
                expectHeadAndTailMeasureAsTheParts(forParts, text, at, font, codes(text, 80));
        }
    }
}

// The library resolving direction reads the "-T" after a row of isolates that
// each start with a grapheme joiner one way or the other by how many came
// before: as many of a kind go as keep that count even, in a text and in each
// head and tail of it.
TEST(ZeroWidthRuns, IsolatesThatStartWithAGraphemeJoinerGoInEvenNumbers) {
    const std::string joined = "\u2067\u034F\u200E\u2069";
    const Font font = Font::system(14);
    for (std::size_t count : {6, 7, 10, 11, 40}) {
        const std::string row = "\u200E\u2069\u2067\u034F\u200C\u200E\u2069" + repeated(joined, count) +
                                "\u2067\u2067\u034F\u200E\u2069\u2067\u034F\u2069-T";
        for (const std::string& text : {"\u2026" + row, "\u200C" + row}) {
            const Whole whole = pangoWhole(text, font);
            EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9) << count;
            EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << count;
            const ZeroWidthRuns forParts(text, ZeroWidthRuns::Use::parts);
            for (std::size_t at : characterStarts(text))
                expectHeadAndTailMeasureAsTheParts(forParts, text, at, font, std::to_string(count));
        }
    }
}

// Marks and joiners among embeddings: a mark starts a level of its own in the
// middle of the run, and an override turns the lam after it left to right,
// so the shaper reads the lam with the joiners right before where its level
// starts. Leaving out a pair there moves them.
TEST(ZeroWidthRuns, MarksBesideJoinersAmongEmbeddingsKeepWhereALevelStarts) {
    const std::string start = "\u202C\u202C\u202A\u200C\u202C\u200E\u202C\u202A";
    const std::string alike = "\u202B\u202D\u200C\u202A\u200D\u202C\u202C\u202A\u200C\u202C\u200E\u202C";
    const std::string other = "\u202A\u061C\u202C", joining = "\u202D\u200D\u200E\u202C";
    const std::string end = "\u202D\u200C\u202A\u200C\u202C\u200E\u202C\u202D\u0644";
    const Font font = Font::system(14);
    for (std::size_t count : {1, 10, 40}) {
        const std::string text = start + alike + other + repeated(alike, count) + joining + alike + end;
        const Whole whole = pangoWhole(text, font);
        EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9) << count;
        EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << count;
    }
}

// The yeh's run of text ends at the first mark of the other direction, and
// the shaper reads the five characters after it: leaving marks out there
// brings the joiner further on among them, and joins the yeh.
TEST(ZeroWidthRuns, MarksBesideJoinersKeepWhatTheShaperReadsAroundThem) {
    const std::string text = "\u064A" + repeated("\u200F", 5) + "\u200E" + repeated("\u200F", 3) + "\u200E\u200E\u200D\u200E" +
                             repeated("\u200F", 2) + repeated("\u200D", 3);
    const Font font = Font::system(14);
    for (std::size_t count : {1, 10, 40}) {
        const std::string line = text + repeated("\u200E\u200F\u200D", count) + "\u0628";
        const Whole whole = pangoWhole(line, font);
        EXPECT_NEAR(widthOf(line, font), whole.width, 1e-9) << count;
        EXPECT_EQ(ourGlyphs(line, font), whole.glyphs) << count;
    }
}

// A joiner in an embedding in the middle of a long run joins the letter
// before the run to it: the level of the letter runs on through the run, and
// the shaper reads it whole.
TEST(ZeroWidthRuns, EmbeddingsThatHoldAJoinerAreOfAnotherKind) {
    const std::string start = "\u0644\u202E\u202B\u202C\u2060\u202E\u202C\u202C\u202D\u202A\u202C\u202E\u202E\u202C\u202C";
    const std::string joining = "\u202A\u200D\u202C", other = "\u202E\u202E\u202C\u202C";
    const std::string end = "\u202A\u202C\u202E\u202B\u202C\u2060\u202E\u202C\u202C\u202E";
    const Font font = Font::system(14);
    for (std::size_t count : {1, 10, 40}) {
        const std::string text = start + repeated(joining + other, count) + other + other + end;
        const Whole whole = pangoWhole(text, font);
        EXPECT_NEAR(widthOf(text, font), whole.width, 1e-9) << count;
        EXPECT_EQ(ourGlyphs(text, font), whole.glyphs) << count;
    }
}
