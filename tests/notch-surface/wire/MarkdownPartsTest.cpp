/*
 * Checks the pieces the Markdown renderer is built from, each on its own: number reading,
 * ordered-list markers, link addresses, table recognition, inline emphasis and the styles that
 * supply fonts and attributes. Most tests run a table of input and expected result through one
 * function, where an empty optional means the input is refused. The inline and style tests start
 * from the style made by uiStyle and copy it when they need a variant.
 */
#include "notch-surface/wire/MDStyle.h"
#include "notch-surface/wire/MarkdownInline.h"
#include "notch-surface/wire/MarkdownKeys.h"
#include "notch-surface/wire/MarkdownLinks.h"
#include "notch-surface/wire/MarkdownNumbers.h"
#include "notch-surface/wire/MarkdownTable.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace notch;

TEST(MarkdownNumbers, ReadsTableValues) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A comma or a dot may group thousands or mark the decimals: 1.240,50 is 1240.5 and 1.240 is
    // 1240, yet 3.5 stays 3.5. A k or m multiplies only when it directly follows the digits and
    // ends the word, so 12k is 12000 while 12kg is 12. Ranges, ratios and "3 of 5" have no single
    // value and give nothing, and the long run of nines gives nothing rather than infinity.
    const Case cases[] = {
        {"1,240", 1240},
        {"1,240,000", 1240000},
        {"3.5", 3.5},
        {"1.240,50", 1240.5},
        {"1.240", 1240},
        {" $12.99 ", 12.99},
        {"12k", 12000},
        {"3.5K users", 3500},
        {"4.5m", 4500000},
        {"5 min", 5},
        {"5min", 5},
        {"-12", -12},
        {"\u221212", -12},
        {"Bank 5", 5}, // a "k" inside a word is no multiplier
        {"12 kg", 12}, // nor one after a space
        {"12kg", 12},  // nor one that starts a unit
        {"7 km", 7},
        {"3-5", std::nullopt},
        {"3 - 5", std::nullopt},
        {"3 \u2013 5", std::nullopt},
        {"2020\u20142021", std::nullopt},
        {"3 of 5", std::nullopt},
        {"2 DE 7", std::nullopt},
        {"n/a", std::nullopt},
        {"1/2", std::nullopt},
        {"", std::nullopt},
        {"fast", std::nullopt},
        {"\u0661\u0662", std::nullopt}, // numerals without an ASCII digit
        {"1\u0662", std::nullopt},      // a numeral other than 0 to 9
        {"99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "9999999999999999999999999999999999999999999999999999999999999999999999999",
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto v = mdNumericValue(c.text);
        // Ends the test on a mismatch, so that below a value in v guarantees one in c.value to
        // dereference.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_NEAR(*v, *c.value, 1e-9) << c.text;
        }
    }
}

TEST(MarkdownNumbers, OrderedMarkers) {
    struct Case {
        const char* text;
        // The marker as it will be shown, and how many characters of the line it takes up with its
        // space. "12) twelve" gives "12." and 4: two digits, the bracket and the space. The count
        // is in characters, not bytes, so the two-byte digit in the fourth case still gives 3.
        std::optional<std::pair<std::string, int>> marker;
    };
    const Case cases[] = {
        {"1. one", std::make_pair("1.", 3)},
        {"12) twelve", std::make_pair("12.", 4)},
        {"999. big", std::make_pair("999.", 5)},
        {"\u0663. three", std::make_pair("\u0663.", 3)},
        {"1000. too long", std::nullopt},
        {"1.no space", std::nullopt},
        {"1 one", std::nullopt},
        {"1.", std::nullopt},
        {"a. letter", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(mdOrderedPrefix(mdChars(c.text)), c.marker) << c.text;
}

TEST(MarkdownLinks, SafeUrlsAreWebAddressesOnly) {
    struct Case {
        // A std::string rather than a literal, because the two length cases are built at run time.
        std::string text;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"https://example.com/a", "https://example.com/a"},
        {"HTTP://EXAMPLE.COM", "HTTP://EXAMPLE.COM"},
        {"  example.com/path?q=1 ", "https://example.com/path?q=1"},
        {"<https://x.com>", "https://x.com"},
        {"<>", std::nullopt},
        {"https://x.com \"A title\"", "https://x.com"},
        {"example.com:8080/x", "https://example.com:8080/x"},
        {"localhost:8080", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"JavaScript:alert(1)", std::nullopt},
        {"data:text/html;base64,xx", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"mailto:a@b.com", std::nullopt},
        {"vbscript:x", std::nullopt},
        {".example.com", std::nullopt},
        {"example.com.", std::nullopt},
        {"nodot/path", std::nullopt},
        {"", std::nullopt},
        {"https://x.com/\x01", std::nullopt},
        {"a.co/" + std::string(2042, 'x'), "https://a.co/" + std::string(2042, 'x')},
        {"a.co/" + std::string(2043, 'x'), std::nullopt},
    };
    // The message is cut to 40 characters because two of the inputs are about two thousand long.
    for (const auto& c : cases) EXPECT_EQ(mdSafeURL(c.text), c.url) << c.text.substr(0, 40);
}

TEST(MarkdownTable, CellsRulesAndExtent) {
    // Blanks around a cell and the outer bars go, but an empty cell between two bars stays, so
    // later cells keep their column.
    EXPECT_EQ(mdTableCells(" | a | b |c| "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(mdTableCells("a||b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(mdTableIsRule("|---|:--:|"));
    EXPECT_TRUE(mdTableIsRule("--- | ---"));
    // A rule line needs at least two cells, and each of them needs a dash and nothing but dashes
    // and colons.
    EXPECT_FALSE(mdTableIsRule("|---|"));
    EXPECT_FALSE(mdTableIsRule("| --- | :: |"));
    EXPECT_FALSE(mdTableIsRule("| --- | -x- |"));

    // The views point at string literals, which outlive the vector.
    std::vector<std::string_view> lines{"intro", "| h1 | h2 |", "|---|---|", "| a | b |",
                                        "| | |", "| c | d |",   "|---|---|", "tail"};
    EXPECT_FALSE(mdTableAt(lines, 0));
    auto table = mdTableAt(lines, 1);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->headers, (std::vector<std::string>{"h1", "h2"}));
    EXPECT_EQ(table->rows.size(), 2u); // the empty row is consumed, not kept
    EXPECT_EQ(table->end, 6u);         // the next rule line is not consumed
    // The last line has no line after it that could be a rule.
    EXPECT_FALSE(mdTableAt(lines, 7));
    EXPECT_FALSE(mdTableAt({"|a|", "|---|---|", "|x|y|"}, 0)); // one header cell
}

namespace {

MDStyle uiStyle() {
    // Static because the style is given the address of the tokens; a plain local would be gone
    // once the style is returned.
    static const Tokens tokens;
    return MDStyle{true, &tokens, platform::Color::white(), platform::Color::white(), tokens.chrome(0.1)};
}

} // namespace

TEST(MarkdownInline, EmphasisStopsAtSixLevels) {
    MDStyle st = uiStyle();
    MDChars text = mdChars("**x**");
    // The range 0 to 5 covers all five characters, and the last argument is the depth already
    // reached. At 5 one more level may open; at 6 the markers stay as text, for double and single
    // stars alike.
    auto nested = mdInline(text, 0, 5, st, 14, false, false, 5);
    EXPECT_EQ(nested.string(), "x");
    EXPECT_TRUE(nested.runs()[0].attributes.font->isBold());
    auto capped = mdInline(text, 0, 5, st, 14, false, false, 6);
    EXPECT_EQ(capped.string(), "**x**");
    MDChars lean = mdChars("*x*");
    EXPECT_EQ(mdInline(lean, 0, 3, st, 14, false, false, 6).string(), "*x*");
    // A start before the text is treated as 0, and an empty range gives an empty string.
    EXPECT_EQ(mdInline(lean, -4, 3, st, 14, false, false, 0).string(), "x");
    EXPECT_EQ(mdInline(lean, 2, 2, st, 14, false, false, 0).string(), "");
}

TEST(MDStyle, InterfaceAndSerifFamiliesAndCode) {
    MDStyle st = uiStyle();
    auto bold = st.attrs(14, true, false);
    EXPECT_EQ(bold.font->name(), "Inter-SemiBold");
    EXPECT_FALSE(bold.obliqueness);
    // In the interface family italic is the regular face plus a slant, so the font name does not
    // change and obliqueness carries the style.
    auto italic = st.attrs(14, false, true);
    EXPECT_EQ(italic.font->name(), "Inter-Regular");
    EXPECT_DOUBLE_EQ(*italic.obliqueness, 0.16);
    EXPECT_FALSE(italic.strokeWidth);

    auto code = st.codeAttrs(9);
    // Code is set smaller than the body around it: 9 gives 8 and 14 gives 12.5.
    EXPECT_DOUBLE_EQ(code.font->pointSize(), 8);
    EXPECT_EQ(code.font->family(), "DejaVu Sans Mono");
    EXPECT_DOUBLE_EQ(st.codeAttrs(14).font->pointSize(), 12.5);
    EXPECT_TRUE(code.has(mdCodeKey));
    EXPECT_EQ(code.background, st.codeBG);

    MDStyle serif = st;
    serif.uiFamily = false;
    // The serif family has real bold and italic faces, so italic needs no slant on top; adding one
    // would lean the text twice.
    EXPECT_EQ(serif.font(15, true, false).name(), "DejaVuSerif-Bold");
    EXPECT_EQ(serif.font(15, true, true).name(), "DejaVuSerif-BoldItalic");
    EXPECT_FALSE(serif.attrs(15, false, true).obliqueness);

    // A family without a bold face stays regular: bold is never faked.
    platform::Font emoji = *platform::Font::emoji(15);
    EXPECT_EQ(MDStyle::heavierSerif(emoji, 15), emoji);
    EXPECT_FALSE(MDStyle::weightAxes(emoji).wght);
}

TEST(MDStyle, AStyleCopiedAndChangedAfterUseMakesItsOwnAttributes) {
    // The made attributes travel with a copy: a copy whose ink, code colours
    // or family differ must not hand out the original's.
    MDStyle st = uiStyle();
    // Kept by value, so the last two checks can tell whether work on the copy reached back into
    // st.
    platform::TextAttributes first = st.attrs(14, false, true);
    platform::TextAttributes firstCode = st.codeAttrs(14);
    // The copy has to come after the calls above: only then does st have made attributes to pass
    // on.
    MDStyle quiet = st;
    quiet.ink = platform::Color::white().withAlpha(0.72);
    quiet.codeBG = platform::Color::black();
    EXPECT_EQ(quiet.attrs(14, false, true).foreground, quiet.ink);
    EXPECT_EQ(quiet.codeAttrs(14).background, platform::Color::black());
    // A second change, after quiet has itself handed out attributes, must also take effect: the
    // slant of the interface family has to disappear.
    quiet.uiFamily = false;
    EXPECT_EQ(quiet.attrs(14, false, false).font, quiet.font(14, false, false));
    EXPECT_FALSE(quiet.attrs(14, false, true).obliqueness);
    EXPECT_EQ(st.attrs(14, false, true), first);
    EXPECT_EQ(st.codeAttrs(14), firstCode);
}

TEST(MDStyle, OpticalBoldIsMemoisedAndNeverLargerThanTheBody) {
    platform::Font serif = *platform::Font::serifSystem(15);
    auto first = MDStyle::opticalBold(serif, 15);
    auto second = MDStyle::opticalBold(serif, 15);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, *second);
    // The bold cut may come out smaller than the 15 asked for, but not larger.
    EXPECT_LE(first->pointSize(), 15);
    EXPECT_GT(MDStyle::drawnXHeight(serif), 0);
}
