/*
 * Renders Markdown text to an attributed string and checks the result from several sides. render
 * runs the whole renderer; tagged and lines turn its result into plain text that a case table can
 * compare, while styleOf, attrsOf and barFractions read out the spacing, fonts and bars those
 * texts leave out. Tests on inline grammar, blocks, tables and extreme input come first. The last
 * test writes out everything a rendering holds with described and folds thousands of generated
 * replies into two digests, so a change that no single case covers still shows.
 */
#include "notch-surface/wire/MarkdownBar.h"
#include "notch-surface/wire/MarkdownKeys.h"
#include "notch-surface/wire/MarkdownRenderer.h"
#include "notch-surface/wire/PixelSnap.h"
#include "platform/core/Text.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace notch;
using platform::AttributedString;
using platform::Color;

namespace {

AttributedString render(const std::string& text, bool linkify = false, bool serif = false) {
    Tokens tokens;
    // The sizes matter to the numbers below: interface text is 14, and indents and gaps are
    // expected as multiples of it.
    platform::Font base = serif ? tokens.serifFont(15) : tokens.uiFont(14);
    // Tokens dies with this call, so the returned string must not depend on it.
    return markdownAttributed(text, tokens, base, Color::white(), serif, linkify);
}

// The runs written with tags: <b> bold, <i> italic (slanted), <c> code, <a url> link.
std::string tagged(const AttributedString& s) {
    // Link comes before code, and code before emphasis, with one kind of tag per run for the first
    // two. A bold link therefore shows as a plain link, and a test that cares about its weight has
    // to look at the font. Neighbouring runs are not merged: bold around an italic word gives
    // three separate bold pieces.
    std::string out;
    for (const auto& run : s.runs()) {
        // byteStart and byteEnd index the UTF-8 string directly; run.range counts differently and
        // would cut multi-byte text in the wrong place.
        std::string text = s.string().substr(run.byteStart, run.byteEnd - run.byteStart);
        const auto& a = run.attributes;
        if (a.link) {
            out += "<a " + *a.link + ">" + text + "</a>";
            continue;
        }
        if (a.has(mdCodeKey)) {
            out += "<c>" + text + "</c>";
            continue;
        }
        bool bold = a.font && a.font->isBold();
        // Italic appears as a slant in the interface family and as an italic face in the serif
        // one.
        bool italic = a.obliqueness.has_value() || (a.font && a.font->isItalic());
        if (bold) out += "<b>";
        if (italic) out += "<i>";
        out += text;
        if (italic) out += "</i>";
        if (bold) out += "</b>";
    }
    return out;
}

std::vector<std::string> lines(const AttributedString& s) {
    // The result has at least one entry: an empty text gives one empty line, and a text ending in
    // a newline gives a last empty line, so stray newlines in a rendering show up.
    std::vector<std::string> out;
    std::string text = s.string();
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

// The paragraph style of the line that contains `needle`.
platform::ParagraphStyle styleOf(const AttributedString& s, const std::string& needle) {
    // The first occurrence counts, so a needle should be unique in the text or come first.
    std::size_t byte = s.string().find(needle);
    EXPECT_NE(byte, std::string::npos) << needle;
    // find gives a byte offset while attributesAt expects UTF-16 units. They part as soon as a
    // bullet comes earlier: it takes three bytes but one unit.
    return *s.attributesAt(platform::utf16OffsetFromUtf8(s.string(), byte)).paragraphStyle;
}

platform::TextAttributes attrsOf(const AttributedString& s, const std::string& needle) {
    // The same lookup as styleOf, but it returns the whole set of attributes.
    std::size_t byte = s.string().find(needle);
    EXPECT_NE(byte, std::string::npos) << needle;
    return s.attributesAt(platform::utf16OffsetFromUtf8(s.string(), byte));
}

std::vector<double> barFractions(const AttributedString& s) {
    // In text order, one entry for each bar; other kinds of attachment fail the cast and are
    // skipped.
    std::vector<double> out;
    for (const auto& run : s.runs())
        if (auto bar = std::dynamic_pointer_cast<const MarkdownBar>(run.attributes.attachment)) out.push_back(bar->fraction);
    return out;
}

} // namespace

TEST(Markdown, InlineGrammarKeepsIncompleteConstructsLiteral) {
    struct Case {
        const char* text;
        const char* tagged;
    };
    // A marker without a partner stays as typed. Block starts are read before inline markers, so
    // "* at the end*" is a bullet with a loose star. A bold level takes four stars, two to open
    // and two to close, as long as something remains between them: a run of 16 shrinks to 12, 8
    // and then 4, and those four are shown in bold.
    const Case cases[] = {
        {"", ""},
        {"  \n\n \t\n", ""},
        {"**bold**", "<b>bold</b>"},
        {"*lean*", "<i>lean</i>"},
        {"_lean_", "<i>lean</i>"},
        {"call read_file_now here", "call read_file_now here"},
        {"2 * 3 * 4 and **stars**", "2 * 3 * 4 and <b>stars</b>"},
        {"**", "**"},
        {"**a", "**a"},
        {"`", "`"},
        {"``", "``"},
        {"`open code", "`open code"},
        {"use `a*b*c` here", "use <c>a*b*c</c> here"},
        {"[", "["},
        {"[a](http://x.com", "[a](http://x.com"},
        {"[a] (http://x.com)", "[a] (http://x.com)"},
        {"[](http://x.com)", "[](http://x.com)"},
        {"\\*not italic\\*", "*not italic*"},
        {"\\q stays", "\\q stays"},
        {"***both***", "<b><i>both</i></b>"},
        {"a **b *c* d** e", "a <b>b </b><b><i>c</i></b><b> d</b> e"},
        {"* at the end*", "•\tat the end*"},
        {"x*", "x*"},
        {"x ```a`", "x ``<c>a</c>"},
        {"x ``` y", "x ``` y"},
        {"x ****************y****************", "x <b>****</b>y<b>****</b>"},
        {"**************a**************", "<b>**</b>a<b>**</b>"},
        {"x *************** y", "x <b>***</b> y"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagged(render(c.text)), c.tagged) << c.text;
}

// Openers of both markers share one search for their closers: each still
// closes at its own first closer, past escapes, spaces and word underscores.
TEST(Markdown, StarAndUnderscoreEmphasisCloseIndependently) {
    struct Case {
        const char* text;
        const char* tagged;
    };
    const Case cases[] = {
        {"*a _b* c_", "<i>a _b</i> c_"},
        {"_a *b_ c*", "<i>a *b</i> c*"},
        {"*a _b c_ d*", "<i>a b c d</i>"},
        {"_a *b c* d_", "<i>a b c d</i>"},
        {"*a _b _c *d", "*a _b _c *d"},
        {"*a \\_b_ c* _d_", "<i>a _b_ c</i> <i>d</i>"},
        {"_a \\*b* c_ *d*", "<i>a *b* c</i> <i>d</i>"},
        {"*a _b x_y *c* d_ e*", "<i>a _b x_y *c</i> d_ e*"},
        {"*a _ b* _c *d _e", "<i>a _ b</i> _c *d _e"},
        {"_a *b_ *c_ d*", "<i>a *b</i> <i>c_ d</i>"},
        {"*a\\* b* _c\\\\_ d_", "<i>a* b</i> <i>c\\</i> d_"},
        {"*a _b *c _d e", "*a _b *c _d e"},
        {"x *a _b `c*` _d_ **e**", "x <i>a _b `c</i>` <i>d</i> <b>e</b>"},
        {"*a _b [c_*](http://x.com) d_", "<i>a b [c</i>](http://x.com) d_"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagged(render(c.text)), c.tagged) << c.text;
}

// The grammar reads characters as a reader sees them: a star that is part of a
// keycap emoji, or an underscore carrying an accent, is no marker, and a
// letter written as two scalars stays whole.
TEST(Markdown, MarkersAreWholeCharactersNeverPartsOfOne) {
    const std::string keycapStar = "*\xEF\xB8\x8F\xE2\x83\xA3"; // *️⃣
    const std::string keycapHash = "#\xEF\xB8\x8F\xE2\x83\xA3"; // #️⃣
    const std::string accentedE = "e\xCC\x81";                  // é as e and a combining accent
    struct Case {
        std::string text;
        std::string tagged;
    };
    // In the third case the first underscore carries an accent and so is another character; the
    // last one is then left without an opener, and both stay as typed.
    const Case cases[] = {
        {"Rate: " + keycapStar + keycapStar + " ok", "Rate: " + keycapStar + keycapStar + " ok"},
        {keycapHash + " not a heading", keycapHash + " not a heading"},
        {"_\xCC\x81x_", "_\xCC\x81x_"},
        {"**caf" + accentedE + "**", "<b>caf" + accentedE + "</b>"},
        {"*" + accentedE + "*", "<i>" + accentedE + "</i>"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagged(render(c.text)), c.tagged) << c.text;
}

TEST(Markdown, LinksBecomeClickableOnlyForWebAddresses) {
    struct Case {
        const char* text;
        const char* tagged;
    };
    const Case cases[] = {
        {"see [docs](https://example.com/a) now", "see <a https://example.com/a>docs</a> now"},
        {"**[docs](https://example.com)**", "<a https://example.com>docs</a>"},
        {"[*it*](example.org/x \"title\")", "<a https://example.org/x>it</a>"},
        {"[bad](javascript:alert(1))", "bad)"},
        {"**[bad](javascript:x)**", "<b>bad</b>"},
        {"[d](data:text/html,hi)", "d"},
        {"[f](file:///etc/passwd)", "f"},
        {"[m](mailto:a@b.com)", "m"},
        {"[h](localhost:8080)", "h"},
        {"[u](<https://x.com/a b>)", "<a https://x.com/a>u</a>"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagged(render(c.text)), c.tagged) << c.text;
    // tagged does not show weight on a link, so the font is read directly: surrounding bold does
    // not carry into the link, and the ink stays that of the body.
    auto link = attrsOf(render("**[docs](https://example.com)**"), "docs");
    EXPECT_FALSE(link.font->isBold());
    EXPECT_EQ(link.foreground, Color::white());
}

TEST(Markdown, BareLinksFollowLinkifyAndStayOffCode) {
    struct Case {
        const char* text;
        bool linkify;
        const char* tagged;
    };
    const Case cases[] = {
        {"see example.com/path now", true, "see <a http://example.com/path>example.com/path</a> now"},
        {"see example.com/path now", false, "see example.com/path now"},
        {"**go https://x.com/a now**", true, "<b>go </b><a https://x.com/a>https://x.com/a</a><b> now</b>"},
        {"`https://x.com`", true, "<c>https://x.com</c>"},
        {"mail a@b.com", true, "mail a@b.com"},
        {"[x](https://y.com) and https://z.com", true, "<a https://y.com>x</a> and <a https://z.com>https://z.com</a>"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagged(render(c.text, c.linkify)), c.tagged) << c.text;
}

TEST(Markdown, BlocksGetTheirMarkersIndentsAndGaps) {
    // The three bullet signs all become the same bullet, and "3)" is shown as "3.". A line with
    // four hashes, or with no space after the hash, is ordinary text and keeps its hashes.
    auto s = render("Intro\n## Title here\n- one\n* two\n• three\n3) four\n12. five\n#### not a heading\n#nospace");
    EXPECT_EQ(lines(s), (std::vector<std::string>{"Intro", "Title here", "•\tone", "•\ttwo", "•\tthree", "3.\tfour", "12.\tfive",
                                                  "#### not a heading", "#nospace"}));
    EXPECT_EQ(styleOf(s, "Intro").paragraphSpacingBefore, 0);
    EXPECT_EQ(styleOf(s, "Title").paragraphSpacingBefore, 14);
    EXPECT_TRUE(attrsOf(s, "Title").font->isBold());
    // A heading has the size of the body and stands out by weight and gap only.
    EXPECT_DOUBLE_EQ(attrsOf(s, "Title").font->pointSize(), 14);
    auto bullet = styleOf(s, "one");
    // 0.95 × 14 = 13.3, rounded up to 14. The tab stop sits at the same place, so the text after
    // the bullet and its wrapped lines begin at one edge.
    EXPECT_EQ(bullet.headIndent, 14); // ⌈0.95 × 14⌉
    EXPECT_EQ(bullet.firstLineHeadIndent, 0);
    EXPECT_EQ(bullet.tabStops, std::vector<double>{14});
    EXPECT_EQ(bullet.paragraphSpacingBefore, snapPx(0.16 * 14));
    // Numbers need more room than bullets: 1.45 × 14 = 20.3, rounded up to 21.
    EXPECT_EQ(styleOf(s, "four").headIndent, 21); // ⌈1.45 × 14⌉
    EXPECT_FALSE(attrsOf(s, "#### not").font->isBold());
    // A first block never has space before it, whatever its kind.
    EXPECT_EQ(styleOf(render("## Top"), "Top").paragraphSpacingBefore, 0);
}

TEST(Markdown, BlankLinesWidenTheGapToTheNextBlock) {
    // Blank lines leave no empty line in the output; they only choose the larger gap. Those at the
    // start count for nothing.
    auto s = render("\n\nfirst\nsecond\n\nthird\n- item\n\n- spaced");
    EXPECT_EQ(lines(s), (std::vector<std::string>{"first", "second", "third", "•\titem", "•\tspaced"}));
    EXPECT_EQ(styleOf(s, "first").paragraphSpacingBefore, 0);
    // Before snapping, a paragraph gets 0.14 × 14 = 1.96, or 11.2 after a blank line; a list item
    // gets 2.24, or 10.08.
    EXPECT_EQ(styleOf(s, "second").paragraphSpacingBefore, snapPx(0.14 * 14));
    EXPECT_EQ(styleOf(s, "third").paragraphSpacingBefore, snapPx(0.8 * 14));
    EXPECT_EQ(styleOf(s, "item").paragraphSpacingBefore, snapPx(0.16 * 14));
    EXPECT_EQ(styleOf(s, "spaced").paragraphSpacingBefore, snapPx(0.72 * 14));
    auto p = styleOf(s, "first");
    double natural = Tokens().uiFont(14).defaultLineHeight();
    EXPECT_EQ(p.minimumLineHeight, natural);
    // A line should take 1.35 × 14 = 18.9 in all. The font's own height is the minimum, and the
    // spacing adds what is missing, or nothing when the font is already taller.
    EXPECT_EQ(p.lineSpacing, std::max(0.0, snapPx(1.35 * 14 - natural)));
}

TEST(Markdown, QuotesAreIndentedQuietAndFlattened) {
    auto s = render("He wrote back:\n> quoted words here\nand that settled it.");
    EXPECT_EQ(lines(s), (std::vector<std::string>{"He wrote back:", "quoted words here", "and that settled it."}));
    auto quote = styleOf(s, "quoted");
    // Both indents are equal, so the whole quote moves in and not just its wrapped lines.
    EXPECT_EQ(quote.headIndent, 14);
    EXPECT_EQ(quote.firstLineHeadIndent, 14);
    EXPECT_DOUBLE_EQ(attrsOf(s, "quoted").foreground->alpha, 0.72);
    EXPECT_DOUBLE_EQ(attrsOf(s, "settled").foreground->alpha, 1);

    struct Case {
        const char* text;
        const char* tagged;
    };
    // Deeper quotes collapse into one level, and a heading, bullet or number inside a quote loses
    // its marker and its look. Inline emphasis is kept.
    const Case cases[] = {
        {">> nested", "nested"},  {"> > nested", "nested"},      {">tight", "tight"}, {"> ## heading", "heading"},
        {"> - bullet", "bullet"}, {"> 2. numbered", "numbered"}, {">", ""},           {"> a **firm** word", "a <b>firm</b> word"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagged(render(c.text)), c.tagged) << c.text;
}

TEST(Markdown, FencedCodeIsOneClippedMonospacedBlock) {
    auto s = render("Run this:\n```bash\npnpm verify\ncurl -s /healthz\n```\nThen ship.");
    // The fence lines and the language word after the opening one are not shown.
    EXPECT_EQ(lines(s), (std::vector<std::string>{"Run this:", "pnpm verify", "curl -s /healthz", "Then ship."}));
    auto code = attrsOf(s, "curl");
    EXPECT_TRUE(code.has(mdCodeKey));
    EXPECT_TRUE(code.has(mdCodeBlockKey));
    EXPECT_EQ(code.font->family(), "DejaVu Sans Mono");
    EXPECT_DOUBLE_EQ(code.font->pointSize(), 12.5);
    EXPECT_EQ(code.background, Tokens().chrome(0.1));
    auto style = styleOf(s, "pnpm");
    // Long code lines are cut at the edge and not wrapped, so each source line stays one line.
    EXPECT_EQ(style.lineBreakMode, platform::LineBreakMode::clipping);
    EXPECT_EQ(style.firstLineHeadIndent, 14);
    EXPECT_FALSE(attrsOf(s, "Then").has(mdCodeKey));

    // A fence that is still open runs to the end of the text, so a reply that is still arriving
    // shows as code from its first line.
    auto streaming = render("```\nstill arriving");
    EXPECT_EQ(streaming.string(), "still arriving");
    EXPECT_TRUE(attrsOf(streaming, "still").has(mdCodeBlockKey));
    EXPECT_EQ(render("```\n\n   \n```").string(), "");
    // Leading spaces are part of the code, while blank lines at the end of the block are dropped.
    EXPECT_EQ(render("```\n  indented\n\n```\nafter").string(), "  indented\nafter");
}

TEST(Markdown, TablesBecomeLabelledLines) {
    // The first cell of a row becomes a bold title, and each further cell a line of header, dash
    // and value. An empty cell gives no line, so Browser has no Note, and the row without a first
    // cell starts straight with its labelled lines.
    auto s = render("| Tool | Best for | Note |\n|---|:---:|---|\n| Computer use | Hardest GUI tasks | Needs guardrails. |\n"
                    "| Browser | Web pages | |\n|  | orphan | detail |\nafter");
    EXPECT_EQ(lines(s), (std::vector<std::string>{"Computer use", "Best for \u2014 Hardest GUI tasks",
                                                  "Note \u2014 Needs guardrails.", "Browser", "Best for \u2014 Web pages",
                                                  "Best for \u2014 orphan", "Note \u2014 detail", "after"}));
    EXPECT_TRUE(attrsOf(s, "Computer").font->isBold());
    EXPECT_DOUBLE_EQ(attrsOf(s, "Hardest").foreground->alpha, 0.72);
    EXPECT_EQ(styleOf(s, "Computer").paragraphSpacingBefore, 0);
    EXPECT_EQ(styleOf(s, "Browser").paragraphSpacingBefore, snapPx(0.72 * 14));
    EXPECT_EQ(styleOf(s, "Hardest").paragraphSpacingBefore, snapPx(0.16 * 14));
    EXPECT_EQ(styleOf(s, "Hardest").firstLineHeadIndent, 14);
    // With no title above it, the first labelled line opens the row and takes the wide gap of a
    // row, not the narrow one of a detail line.
    EXPECT_EQ(styleOf(s, "orphan").paragraphSpacingBefore, snapPx(0.72 * 14));
    EXPECT_EQ(s.string().find('|'), std::string::npos);

    EXPECT_EQ(lines(render("a | b is fine\nso is c | d")), (std::vector<std::string>{"a | b is fine", "so is c | d"}));
    // A header and a rule without any row are no table and stay as typed.
    EXPECT_EQ(lines(render("| A | B |\n| --- | --- |")), (std::vector<std::string>{"| A | B |", "| --- | --- |"}));
}

TEST(Markdown, NumericLastColumnsGetBars) {
    auto spend = render("| Week | Spend |\n| --- | --- |\n| Aug 4 | 1,240 |\n| Aug 11 | 3,480 |\n| Aug 18 | 620 |");
    auto fractions = barFractions(spend);
    // Asserted, because the lines below index into the vector.
    ASSERT_EQ(fractions.size(), 3u);
    // Each bar is its value divided by the largest in the column: 1240 / 3480 is about 0.36, and
    // the largest itself fills the bar.
    EXPECT_NEAR(fractions[0], 1240.0 / 3480, 1e-12);
    EXPECT_NEAR(fractions[1], 1, 1e-12);
    EXPECT_NEAR(fractions[2], 620.0 / 3480, 1e-12);
    // The bar hangs on U+FFFC, the object replacement character, two spaces after the value.
    EXPECT_NE(spend.string().find("Spend \u2014 1,240  \xEF\xBF\xBC"), std::string::npos);
    auto bar = std::dynamic_pointer_cast<const MarkdownBar>(attrsOf(spend, "\xEF\xBF\xBC").attachment);
    // 4.2 × 14 = 58.8 becomes 59 wide, and 0.8 × 14 = 11.2 becomes 12 high.
    EXPECT_EQ(bar->bounds, (platform::Rect{0, -1, 59, 12})); // ⌈4.2 × 14⌉ by ⌈0.8 × 14⌉

    // Bars need at least two rows, a number in each of them and a largest value above zero to
    // divide by. One "n/a" removes the bars from the whole column.
    EXPECT_TRUE(barFractions(render("| W | S |\n| --- | --- |\n| a | 10 |\n| b | n/a |\n| c | 30 |")).empty());
    EXPECT_TRUE(barFractions(render("| W | S |\n| --- | --- |\n| a | fast |\n| b | slow |")).empty());
    EXPECT_TRUE(barFractions(render("| W | S |\n| --- | --- |\n| a | 10 |")).empty());
    EXPECT_TRUE(barFractions(render("| W | S |\n| --- | --- |\n| a | 0 |\n| b | 0 |")).empty());
    auto negative = barFractions(render("| W | S |\n| --- | --- |\n| a | -5 |\n| b | 10k |"));
    ASSERT_EQ(negative.size(), 2u);
    // Size counts without its sign, and 10k is read as 10000: 5 / 10000 = 0.0005.
    EXPECT_NEAR(negative[0], 5.0 / 10000, 1e-12);
}

TEST(Markdown, InputIsCutToTheCharacterCapAndCrLfEndsLines) {
    std::string accented;
    // Each piece is one character to a reader but two scalars and three bytes, so a cap counted in
    // bytes or scalars would cut earlier than expected here.
    for (std::size_t i = 0; i < mdMaxChars + 10; ++i) accented += "e\xCC\x81";
    auto s = render(accented);
    EXPECT_EQ(platform::graphemeCount(s.string()), mdMaxChars);
    // CR and LF together end one line; read as two ends, "a" and "b" would seem to have a blank
    // line between them.
    EXPECT_EQ(lines(render("a\r\nb\r\n\r\nc")), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Markdown, PathologicalInputRendersLiterally) {
    // Sizes stay under the character cap so the whole input must come back.
    std::string brackets = std::string(19'000, '[') + "a" + std::string(19'000, ']');
    // Compared inside EXPECT_TRUE, so a failure does not print both strings of 38,001 characters.
    EXPECT_TRUE(render(brackets).string() == brackets);
    std::string dangling;
    for (int i = 0; i < 5'000; ++i) dangling += "[a](";
    EXPECT_TRUE(render(dangling).string() == dangling);
    std::string ticks(20'001, '`');
    // The leading x keeps the line from being read as a fence. The same ticks at the start of a
    // line open a code block, which is the next case.
    ticks[0] = 'x';
    EXPECT_TRUE(render(ticks).string() == ticks);
    EXPECT_TRUE(render(std::string(20'000, '`')).string().empty()) << "a fence with nothing in it";
    std::string quotes;
    for (int i = 0; i < 10'000; ++i) quotes += "> ";
    EXPECT_EQ(render(quotes + "deep").string(), "deep");
    // Six levels of bold open and close around the stars; the rest stay literal.
    auto stars = render(std::string(30'000, '*'));
    // Six levels with four stars each use up 24; the depth limit leaves all the others as text.
    EXPECT_TRUE(stars.string() == std::string(30'000 - 24, '*'));
    EXPECT_TRUE(stars.runs()[0].attributes.font->isBold());
    std::string unclosed;
    for (int i = 0; i < 5'000; ++i) unclosed += "*a _b ";
    // The markers all stand after a space or at the start, so none can close another, and all
    // 10,000 openers stay. Only the blank at the very end is trimmed.
    EXPECT_TRUE(render(unclosed).string() == platform::trimBlanks(unclosed));
}

TEST(Markdown, SerifFamilyUsesTheSerifFontsAndARealBold) {
    auto s = render("plain **strong** *soft*", false, true);
    EXPECT_EQ(attrsOf(s, "plain").font->family(), "DejaVu Serif");
    EXPECT_EQ(attrsOf(s, "strong").font->name(), "DejaVuSerif-Bold");
    // The counterpart of the slanted regular face that interface text gets: here the face itself
    // is italic, with no slant added.
    EXPECT_TRUE(attrsOf(s, "soft").font->isItalic());
    EXPECT_FALSE(attrsOf(s, "soft").obliqueness);
}

namespace {

// Everything a rendering holds, as text: its bytes, and each run's ranges and attributes.
std::string described(const AttributedString& s) {
    // Both digests depend on this exact format. A field added, removed or moved here changes them
    // even when the renderer is untouched.
    std::string out = s.string();
    // std::to_string writes six decimals, so smaller differences do not reach the digest.
    auto number = [&](double v) { out += std::to_string(v) + ","; };
    auto colour = [&](const std::optional<Color>& c) {
        // A missing colour is written as a dash, so it cannot be mistaken for a colour whose parts
        // are zero.
        if (!c) return void(out += "-,");
        number(c->red), number(c->green), number(c->blue), number(c->alpha);
    };
    for (const auto& run : s.runs()) {
        const auto& a = run.attributes;
        out += '|';
        for (std::size_t v : {run.range.location, run.range.length, run.byteStart, run.byteEnd}) number(static_cast<double>(v));
        // The font by what the renderer chooses, not by the faces this machine has.
        if (a.font) {
            number(a.font->pointSize()), number(a.font->weight()), number(a.font->isItalic());
            for (const auto& f : a.font->features()) out += f;
        }
        colour(a.foreground), colour(a.background), colour(a.strokeColor), colour(a.underlineColor);
        for (const auto& v : {a.kern, a.obliqueness, a.strokeWidth}) v ? number(*v) : void(out += "-,");
        if (a.underline) number(static_cast<int>(*a.underline));
        out += '<';
        if (a.link) out += *a.link;
        out += '>';
        for (const auto& m : a.markers) out.append("#").append(m);
        // Only the box of an attachment goes in; how far a bar is filled is checked through
        // barFractions.
        if (a.attachment) number(a.attachment->bounds.width), number(a.attachment->bounds.height), number(a.attachment->bounds.y);
        if (const auto& p = a.paragraphStyle) {
            out += 'p';
            number(static_cast<int>(p->lineBreakMode)), number(static_cast<int>(p->alignment));
            for (double v : {p->lineSpacing, p->paragraphSpacingBefore, p->paragraphSpacing, p->minimumLineHeight,
                             p->maximumLineHeight, p->firstLineHeadIndent, p->headIndent, p->defaultTabInterval})
                number(v);
            for (double v : p->tabStops) number(v);
        }
    }
    return out;
}

std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
    // Read as unsigned char, because a signed byte of 0x80 or more would extend its sign and flip
    // the upper bits of the hash. The product wraps at 64 bits, which is well defined for unsigned
    // values. The running hash is passed in, so one digest spans many replies and depends on their
    // order.
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211u;
    return hash;
}

} // namespace

TEST(Markdown, GeneratedRepliesRenderAsTheyAlwaysHave) {
    // Replies built from every marker, block start, escape, address and
    // multi-byte character the renderer treats apart, in every order. The
    // digest of their renderings was taken before the renderer was tuned for
    // speed: any change of output shows here and has to be meant.
    const char* pieces[] = {"*",      "**",         "***",
                            "_",      "__",         "`",
                            "``",     "[",          "]",
                            "(",      ")",          "](",
                            "\\",     "\\*",        " ",
                            " ",      "a",          "word",
                            "1,5",    "x.com/p",    "https://e.com/a(b)",
                            ".",      "\n",         "\n\n",
                            "# ",     "## ",        "- ",
                            "* ",     "2. ",        "> ",
                            "> > ",   "```\n",      "| a | b |\n| --- | --- |\n| x | 1 |\n| y | 2 |\n",
                            "\u00e9", "\U0001F44D", "*\u20e3",
                            "\r\n",   "\t",         "\u2014"};
    const std::size_t kinds = sizeof pieces / sizeof pieces[0];
    // The fixed seed makes the replies the same on each run; without that the digests could not be
    // constants.
    std::uint32_t seed = 2024;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly: with an odd factor and an odd addend
        // the lowest bit just alternates. Dropping eight of them keeps next() % kinds from falling
        // into a pattern.
        return seed >> 8;
    };
    std::uint64_t digest = 14695981039346656037u;
    for (int n = 0; n < 3'000; ++n) {
        std::string text;
        // The length, 0 to 47 pieces, is drawn once, then one draw picks each piece. Adding a
        // piece to the list or a draw anywhere shifts all that follows and changes both digests.
        for (std::size_t k = next() % 48; k > 0; --k) text += pieces[next() % kinds];
        // The two remainders cover all four combinations: reply 0 has links and serif, 1 neither,
        // 2 links only and 5 serif only.
        digest = fnv1a(digest, described(render(text, n % 2 == 0, n % 5 == 0)));
    }
    EXPECT_EQ(digest, 274497550807627705u);

    // Dense brackets, escapes, stars and code ticks: labels inside labels,
    // escaped closers, links with and without addresses, runs of stars.
    const char dense[] = "[[]]()\\`**_a ";
    std::uint64_t denseDigest = 14695981039346656037u;
    for (int n = 0; n < 6'000; ++n) {
        std::string text;
        // The draws continue from where the first loop stopped, so its count of replies matters
        // here too. The - 1 leaves out the zero that ends the literal; brackets and stars are in
        // it twice and so come up more often.
        for (std::size_t k = next() % 40; k > 0; --k) text += dense[next() % (sizeof dense - 1)];
        // Every third reply ends with a usable address, so that a label still open at that point
        // can become a link.
        if (n % 3 == 0) text += "](x.com)";
        denseDigest = fnv1a(denseDigest, described(render(text, n % 2 == 0)));
    }
    EXPECT_EQ(denseDigest, 741855510920199156u);
}
