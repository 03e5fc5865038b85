// The "md" family: the reply renderer's markdown rules. Markers disappear,
// structure becomes glyphs and styles, tables become labelled lines, code keeps
// its lines, quotes sit back, links are safe, pathological input stays literal
// and linear, and a history row renders exactly like the live reply. The second
// run holds the code marks and the code block's card to the glyphs they cover.
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/selfcheck/MarkdownInspectors.h"
#include "notch-surface/selfcheck/Sections.h"
#include "notch-surface/view/CodeChipLayoutManager.h"
#include "notch-surface/wire/MDStyle.h"
#include "notch-surface/wire/MarkdownKeys.h"
#include "notch-surface/wire/MarkdownNumbers.h"
#include "notch-surface/wire/MarkdownRenderer.h"
#include "notch-surface/wire/Typography.h"
#include "platform/core/Utf8.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::AttributedString;

const std::string codeSpan = "cargo -vV";
const std::string codeFixture = "run `" + codeSpan + "` now";
// Prose stands on both sides of the block, so a fence that swallows its neighbours or loses its
// end is visible.
const std::string fenceFixture = "Run this:\n```bash\npnpm verify\ncurl -s /healthz\n```\nThen ship.";
// Three columns, so each row has a name and two values that need their headers as labels.
const std::string toolTable = "| Tool | Best for | Note |\n| --- | --- | --- |\n"
                              "| Atlas | Hardest GUI tasks | Needs guardrails. |\n"
                              "| Boreal | Cheap automation | Volume work. |";
const std::string proseTable = "| Tool | Note |\n| --- | --- |\n"
                               "| Atlas | Careful with forms |\n"
                               "| Boreal | Quick on lists |";
const std::string ownerReply = "Two things came in overnight:\n\n"
                               "- A payment notice for invoice **#QRSTUV-40213**.\n"
                               "- Classified as **Newsletter**.\n\n"
                               "**Ledgerly** sent the receipt, so nothing is due.";
// Packs a heading, bold, a link, a code span, bullets and a numbered list into one text, so that
// comparing two renderings of it covers them together.
const std::string historyReply = "## Next steps\n\n"
                                 "**Dana** signed off — see [the doc](https://example.com/a).\n"
                                 "- run `make deck`\n- ship it\n\n1. first\n2. second";
const std::string address = "https://example.com/a";

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The attributes of the first character of `probe` in a rendering.
std::optional<platform::TextAttributes> attributesAt(const AttributedString& text, const std::string& probe) {
    // A probe missing from the rendering gives nothing, so a check on its attributes fails instead
    // of judging some other text.
    auto at = locationOf(text, probe);
    if (!at) return std::nullopt;
    return text.attributesAt(*at);
}

// Sets eight narrow letters against eight wide ones: in a fixed-pitch font both strings are
// equally wide, within one per cent, while a proportional font draws the `W`s far wider. A width
// of zero counts as a failed measurement.
bool isFixedPitch(const platform::Font& font) {
    const double narrow = TextMeasure::width("iiiiiiii", font);
    const double wide = TextMeasure::width("WWWWWWWW", font);
    return narrow > 0 && std::fabs(narrow - wide) < 0.01 * wide;
}

// The stretch of runs carrying `marker` around `location`, as a UTF-16 range.
std::optional<platform::TextRange> markedStretch(const AttributedString& text, std::size_t location, const char* marker) {
    // Neighbouring runs can differ in other attributes and still carry the same marker, so one
    // marked stretch may span several runs. The search finds the run that holds the location and
    // grows from there in both directions.
    const auto& runs = text.runs();
    auto holds = [&](std::size_t i) { return runs[i].attributes.has(marker); };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Run ranges exclude their end, so a location on a border belongs to the run that starts
        // there.
        if (location < runs[i].range.location || location >= runs[i].range.end()) continue;
        if (!holds(i)) return std::nullopt;
        // `first` is unsigned, so it is tested against 0 before being lowered; otherwise it would
        // wrap round to a huge index.
        std::size_t first = i, last = i;
        while (first > 0 && holds(first - 1)) --first;
        while (last + 1 < runs.size() && holds(last + 1)) ++last;
        return platform::TextRange{runs[first].range.location, runs[last].range.end() - runs[first].range.location};
    }
    // Reached when the location lies outside the runs, as it does for an empty text.
    return std::nullopt;
}

// Judges runs that are links and have a font. Bold elsewhere in the text is allowed, and a text
// without links passes, so callers count the links separately.
bool noHeavierFontInLinks(const AttributedString& text) {
    for (const auto& run : text.runs())
        if (run.attributes.link && run.attributes.font && isHeavierFont(*run.attributes.font)) return false;
    return true;
}

// Callers that compare two indents pass different values for `missing`, so that two absent probes
// do not come out as equal.
double headIndentAt(const AttributedString& text, const std::string& probe, double missing) {
    auto style = quoteStyle(text, probe);
    return style ? style->headIndent : missing;
}

// Groups the first run's checks around one frame and one base font. The sections share no results,
// so one can be changed without upsetting another; each renders its own samples.
class MarkdownRun {
public:
    explicit MarkdownRun(Frame& frame) : frame_(frame), serifBase_(frame.tokens->serifFont(15)) {}

    void inlineMarks();
    void tables();
    void fences();
    void barsAndNumbers();
    void quotes();
    void headingsAndRows();
    void serifWeights();
    void links();
    void literals();
    void scaling();
    void ownerReply();

private:
    AttributedString render(const std::string& text, bool serif = true) const { return md(frame_, text, serif); }
    std::string text(const std::string& source, bool serif = true) const { return render(source, serif).string(); }
    // Puts the family's `md.` in front, so names inside the sections are written without it.
    void check(const std::string& name, bool verdict) const { frame_.check("md." + name, verdict); }

    Frame& frame_;
    platform::Font serifBase_;
};

// Most cases here ask two things at once: the marker is gone and the style has arrived. Either
// alone would let through a renderer that deletes markers, or one that styles text and leaves them
// showing.
void MarkdownRun::inlineMarks() {
    const AttributedString bold = render("a **bold** b");
    check("bold-strips-markers", !has(bold.string(), "*") && hasBoldRun(bold));
    const AttributedString star = render("a *lean* b");
    check("italic-star-strips", !has(star.string(), "*") && hasItalicRun(star));
    const AttributedString underscore = render("a _lean_ b");
    check("italic-underscore-strips", !has(underscore.string(), "_") && hasItalicRun(underscore));
    // Underscores between letters are part of a name and must not open an emphasis, or
    // `read_file_now` would lose them.
    check("snake_case-stays-literal", has(text("call read_file_now here"), "read_file_now"));
    const AttributedString code = render(codeFixture);
    check("code-run", hasCodeRun(code) && !has(code.string(), "`"));
    const std::string bullets = text("- one\n- two");
    check("bullets-become-glyphs", has(bullets, "•") && !has(bullets, "- "));
    // `rfind` with position 0 can match only at the start, so this asks whether the text begins
    // with the number.
    check("ordered-list", text("1. one\n2. two").rfind("1.", 0) == 0);
    const AttributedString heading = render("### Today\nbody");
    check("heading-strips-hashes", !has(heading.string(), "#") && hasBoldRun(heading));
}

void MarkdownRun::tables() {
    const AttributedString table = render(toolTable);
    const std::string& shown = table.string();
    check("table-never-shows-pipes", !has(shown, "|"));
    check("table-never-shows-its-rule", !has(shown, "---"));
    check("table-row-name-is-bold", hasBoldRun(table));
    // A value is read with its header in front: the cell "Hardest GUI tasks" under "Best for"
    // becomes "Best for — Hardest GUI tasks". Both values of the first row are checked, so a label
    // shifted by one column fails.
    check("table-labels-every-value-with-its-header",
          has(shown, "Best for — Hardest GUI tasks") && has(shown, "Note — Needs guardrails."));
    check("table-keeps-every-row", has(shown, "Boreal"));
    // Probes the label of a detail line, which must be fainter than full ink and indented, in
    // contrast to the bold row name.
    auto detail = attributesAt(table, "Best for — ");
    check("table-detail-is-the-quiet-register", detail && detail->foreground && detail->foreground->alpha < 0.8 &&
                                                    detail->paragraphStyle && detail->paragraphStyle->firstLineHeadIndent > 0);
    // Pipes alone do not make a table: without a rule line the text stays as typed. A header and
    // rule with no rows below must not vanish either.
    check("table-needs-its-rule-line", has(text("a | b is fine\nso is c | d"), "a | b is fine"));
    check("table-ignores-a-header-with-no-rows", has(text("| A | B |\n| --- | --- |"), "A"));
}

void MarkdownRun::fences() {
    const AttributedString fence = render(fenceFixture);
    const std::string& shown = fence.string();
    check("fence-markers-are-consumed", !has(shown, "```"));
    // The word after the opening backticks names a language and is not part of the code.
    check("fence-drops-its-info-string", !has(shown, "bash"));
    check("fence-keeps-its-lines", has(shown, "pnpm verify") && has(shown, "curl -s /healthz"));
    auto code = attributesAt(fence, "pnpm verify");
    check("fence-is-monospace-on-the-code-chrome",
          code && code->font && isFixedPitch(*code->font) && code->background && code->has(mdCodeKey));
    // Clipping keeps a long line of code whole on its own line; wrapping would make one command
    // look like two.
    check("fence-never-rewraps",
          code && code->paragraphStyle && code->paragraphStyle->lineBreakMode == platform::LineBreakMode::clipping);
    // A reply arrives in pieces, so a block is often drawn before its closing marker is there. Its
    // text must show all the same.
    check("fence-survives-an-unclosed-stream", has(text("```\nstill arriving"), "still arriving"));
}

void MarkdownRun::barsAndNumbers() {
    // The week names contain digits too, yet three bars are expected for three rows, so the spend
    // column is the one that counts.
    const std::string spend = "| Week | Spend |\n| --- | --- |\n| Aug 4 | 1,240 |\n| Aug 11 | 3,480 |\n| Aug 18 | 620 |";
    check("table-bar-per-measured-row", attachmentCount(render(spend)) == 3);
    check("table-no-bars-on-a-prose-column", attachmentCount(render(proseTable)) == 0);
    // One unreadable value removes the bars from the whole column: the count must be 0, not 2 for
    // the rows that do have numbers.
    check("table-no-bars-when-a-value-is-missing",
          attachmentCount(render("| W | S |\n| --- | --- |\n| a | 10 |\n| b | n/a |\n| c | 30 |")) == 0);
    // Both ways of grouping are read: the comma in "1,240" and the dot in "R$ 1.240,00" mark
    // thousands and give 1240. A percentage keeps its number, 38.1, and `k` multiplies by a
    // thousand, so "12k" is 12000.
    check("numeric-reads-the-shapes-vesk-writes", mdNumericValue("1,240") == 1240.0 && mdNumericValue("R$ 1.240,00") == 1240.0 &&
                                                      mdNumericValue("38.1%") == 38.1 && mdNumericValue("12k") == 12000.0);
    // "3–5" and "1 of 4" contain two numbers, and taking either would draw a bar for a value
    // nobody wrote.
    check("numeric-refuses-a-range", !mdNumericValue("3–5") && !mdNumericValue("1 of 4"));
}

void MarkdownRun::quotes() {
    const AttributedString quote = render("He wrote back:\n> quoted words here\nand that settled it.");
    check("blockquote-strips-the-marker", !has(quote.string(), ">") && has(quote.string(), "quoted words here"));
    auto inside = quoteStyle(quote, "quoted words");
    auto after = quoteStyle(quote, "and that settled");
    // The first line must be indented as far as the lines that wrap below it, so the quote moves
    // as one block. The following paragraph must be back at 0, or the quote's style has leaked.
    check("blockquote-is-indented-like-a-bullet", inside && after && inside->headIndent > 0 &&
                                                      std::fabs(inside->firstLineHeadIndent - inside->headIndent) <= 0.01 &&
                                                      after->headIndent == 0);
    check("blockquote-sits-back-while-the-body-keeps-full-ink", inside && after && inside->alpha < 0.99 && after->alpha > 0.99);
    const AttributedString twice = render(">> twice deep");
    // Depth does not add indent: `>>` must land exactly where `>` does. The fallbacks 0 and -1
    // differ, so the comparison cannot pass when both probes are missing.
    check("blockquote-nested-collapses-to-one-level",
          !has(twice.string(), ">") && has(twice.string(), "twice deep") &&
              headIndentAt(twice, "twice deep", 0) == headIndentAt(render("> once deep"), "once deep", -1));
    const std::string tight = text(">tight");
    check("blockquote-without-a-space-still-strips", !has(tight, ">") && has(tight, "tight"));
    const AttributedString firm = render("> a **firm** word");
    check("blockquote-keeps-inline-emphasis", hasBoldRun(firm) && !has(firm.string(), "*"));
    check("blockquote-bare-marker-renders-nothing", render(">").empty());
    const std::string title = text("> # Title words");
    // Inside a quote, heading, bullet and number markers are dropped and their words kept. Outside
    // quotes the list rule differs: there a bullet turns into a glyph and a number stays.
    check("blockquote-strips-an-inner-heading-marker", !has(title, "#") && has(title, "Title words"));
    const std::string item = text("> - item words");
    check("blockquote-strips-an-inner-bullet-marker", !has(item, "- ") && has(item, "item words"));
    const std::string step = text("> 1. step words");
    check("blockquote-strips-an-inner-ordered-marker", !has(step, "1.") && has(step, "step words"));
    const std::string spaced = text("> > spaced deep");
    check("blockquote-space-separated-nesting-collapses", !has(spaced, ">") && has(spaced, "spaced deep"));
}

void MarkdownRun::headingsAndRows() {
    const std::string body = "\nordinary body text";
    // A bold paragraph over the same body text gives the sizes to expect. Each heading level must
    // produce exactly this set, so a heading that grows or shrinks adds a size and fails.
    const std::set<double> sizes = pointSizes(render("**One**" + body));
    bool bodySized = true;
    const char* marks[] = {"# One", "## Two", "### Three"};
    for (const char* heading : marks) {
        const AttributedString rendered = render(heading + body);
        const std::set<double> seen = pointSizes(rendered);
        const bool noneBigger =
            std::all_of(seen.begin(), seen.end(), [this](double size) { return size <= serifBase_.pointSize() + 0.01; });
        // Folds the three levels into one verdict, so a single bad level fails the check. The bold
        // test is needed because a heading shown as plain body text would have the right sizes
        // too.
        bodySized = bodySized && seen == sizes && hasBoldRun(rendered) && noneBigger;
    }
    check("headings-are-bold-at-body-size-not-bigger", bodySized);

    const Tokens& tokens = *frame_.tokens;
    const TypoSpec style = TypoSpec::from({{"_md", true}}, tokens);
    const AttributedString row = style.rowAttributed(historyReply, tokens, "vesk");
    const auto live = style.replyAttributed(historyReply, tokens, true);
    const std::string& shown = row.string();
    // Equal text alone would not do: the styles and link targets are compared as well, and the
    // missing `**` and `## ` show that both sides were rendered and not both left raw.
    check("a-history-row-renders-the-same-text-as-the-live-reply",
          shown == live->string() && !has(shown, "**") && !has(shown, "## ") && has(shown, "•") && has(shown, "the doc") &&
              hasBoldRun(row) && hasCodeRun(row) && selfcheck::links(row) == selfcheck::links(*live));
    // The stars are multiplication signs and literal marks in what a user typed. The `user` role
    // must return the text unchanged, where `vesk` has it rendered.
    const std::string stars = "2 * 3 * 4 and **stars**";
    check("a-user-row-is-text-not-markdown", style.rowAttributed(stars, tokens, "user").string() == stars);
}

// A bold faked by stroking the outlines would satisfy a plain look at the text, so stroked runs
// are ruled out in the serif, in the sans and in a sample mixing heading, bold, italic and code.
void MarkdownRun::serifWeights() {
    const AttributedString serifBold = render("**x**", true);
    check("serif-bold-is-a-real-instance-not-a-stroke",
          hasBoldRun(serifBold) && !hasStrokedRun(serifBold) && !hasStrokedRun(render("**x**", false)) &&
              !hasStrokedRun(render("## Heading\n**bold** and *lean* and `code`", true)));
    auto bold = boldRunFont(render("ordinary **bold** ordinary"));
    // Two fonts of equal point size can look unequal, so the drawn height of the small letters is
    // compared as well. With a body height of 7.0 the bold may reach 7.14. A missing bold font
    // leaves 0 and fails.
    const double baseX = MDStyle::drawnXHeight(serifBase_);
    const double boldX = bold ? MDStyle::drawnXHeight(*bold) : 0;
    check("serif-bold-is-never-bigger-than-the-body",
          baseX > 0 && boldX > 0 && boldX <= 1.02 * baseX && bold && bold->pointSize() <= serifBase_.pointSize() + 0.001);
    check("sans-italic-is-synthesized", hasItalicRun(render("*i*", false)));
}

void MarkdownRun::links() {
    const std::string label = text("see [the doc](" + address + ") now");
    check("link-label-only", has(label, "the doc") && !has(label, "https://"));
    // `links` needs the `selfcheck::` in this class, because the member function of the same name
    // hides the inspector.
    check("link-url-kept", selfcheck::links(render("[d](" + address + ")")) == std::vector<std::string>{address});
    check("bare-url-linkified", selfcheck::links(render("open meet.example.com/abc-defg-hij")).size() == 1);
    check("javascript-scheme-inert", selfcheck::links(render("[x](javascript:alert(1))")).empty());
    check("data-scheme-inert", selfcheck::links(render("[x](data:text/html;base64,AAA)")).empty());
    check("file-scheme-inert", selfcheck::links(render("[x](file:///etc/passwd)")).empty());
    // Refusing the address must not cost the reader the words: the label stays as ordinary text.
    check("unsafe-link-keeps-label", has(text("[click me](javascript:alert(1))"), "click me"));
    check("code-span-never-linkified", selfcheck::links(render("`http://example.com/x`")).empty());
    // The bold is shed whether it is written around the link or inside its label. The refused link
    // two lines on is no link at all, so there the bold has to stay.
    check("link-label-sheds-surrounding-bold", !hasBoldRun(render("**[a meeting](" + address + ")**")));
    check("link-label-sheds-inner-bold", !hasBoldRun(render("[**a meeting**](" + address + ")")));
    check("unsafe-link-keeps-bold", hasBoldRun(render("**[click me](javascript:alert(1))**")));
    const AttributedString bare = render("**see " + address + " now**");
    // The emphasis covers the whole sentence, so it must break at the address: no bold inside the
    // link, but bold still on the words beside it.
    check("bare-link-sheds-emphasis", selfcheck::links(bare).size() == 1 && noHeavierFontInLinks(bare) && hasBoldRun(bare));
}

// A marker that never closes, or stands alone, is ordinary text. Losing it would eat characters
// from a reply that is still arriving.
void MarkdownRun::literals() {
    check("lone-double-star-literal", has(text("**"), "**"));
    check("unclosed-bold-literal", has(text("**a"), "**a"));
    check("lone-backtick-literal", text("`") == "`");
    check("unclosed-code-literal", has(text("a ` b"), "`"));
    check("lone-bracket-literal", text("[") == "[");
    check("unclosed-link-literal", has(text("[a](http://x"), "[a]"));
    check("escaped-star-literal", has(text("2 \\* 3"), "*"));
    const AttributedString nested = render("**a *b* c**");
    check("nested-bold-italic", hasBoldRun(nested) && hasItalicRun(nested) && has(nested.string(), "a b c"));
    check("empty-is-empty", render("").empty());
    check("whitespace-only-is-empty", render("\n\n   \n").empty());
    // Fifteen characters repeated 1,400 times make 21,000, with stars and backticks that do not
    // pair up neatly. The result may be cut, but must not be empty or exceed `mdMaxChars` by more
    // than 64 UTF-16 units.
    const std::size_t longLine = platform::utf16Length(text(repeated("**a* `b [c](d) ", 1'400)));
    check("20k-line-survives", longLine >= 1 && longLine <= mdMaxChars + 64);
    // 400 pairs of stars before one letter would be 400 levels if each pair opened one; the
    // renderer must return and still show something.
    check("deep-nesting-bounded", !render(repeated("**", 400) + "x").empty());
}

// The first rendering's result is discarded; it runs ahead of the timed ones, so whatever a first
// parse sets up is not charged to the shorter sample and does not flatter the ratio.
void MarkdownRun::scaling() {
    (void)render(std::string(2'000, '['));
    const std::string brackets(20'000, '[');
    const std::string shown = text(brackets);
    check("20k-unmatched-brackets-completes", !shown.empty());
    check("20k-unmatched-brackets-stay-literal", shown == brackets);
    const double t10 = fastestParseSecs(frame_, std::string(10'000, '['));
    const double t20 = fastestParseSecs(frame_, brackets);
    // The input doubles, so linear work gives a ratio near 2 and quadratic work one near 4; the
    // limit of 3 lies between them. A time of 0 would make the division meaningless, so it gives
    // 0, which fails the check.
    const double bracketRatio = t10 > 0 ? t20 / t10 : 0;
    check("unmatched-brackets-scale-linearly", bracketRatio > 0 && bracketRatio < 3.0);
    frame_.note("md.unmatched-bracket-scaling",
                {{"secs10k", rounded(t10, 4)}, {"secs20k", rounded(t20, 4)}, {"ratio", rounded(bracketRatio, 2)}});

    // Each piece opens an address that never closes. A parser that searches to the end of the text
    // for every one of them does quadratic work, which the timing of 5,000 against 10,000 pieces
    // shows up.
    const AttributedString dangling = render(repeated("[a](", 10'000));
    check("dangling-paren-links-complete", !dangling.empty());
    check("dangling-paren-links-stay-literal", selfcheck::links(dangling).empty());
    const double t5 = fastestParseSecs(frame_, repeated("[a](", 5'000));
    const double t10p = fastestParseSecs(frame_, repeated("[a](", 10'000));
    const double parenRatio = t5 > 0 ? t10p / t5 : 0;
    check("dangling-parens-scale-linearly", parenRatio > 0 && parenRatio < 3.0);
    frame_.note("md.dangling-paren-scaling", {{"ratio", rounded(parenRatio, 2)}});
}

void MarkdownRun::ownerReply() {
    // The qualifier reaches the sample text; inside the class the bare name means this member
    // function.
    const std::string shown = text(selfcheck::ownerReply);
    check("owner-reply-no-literal-markers", !has(shown, "**"));
    check("owner-reply-has-bullets", has(shown, "•"));
    check("owner-reply-keeps-invoice", has(shown, "#QRSTUV-40213"));
}

// The code card's painted pixels for the fence fixture laid out 360 points wide
// at a text inset: their bounding box, or nothing when nothing was painted.
std::optional<platform::Rect> cardBox(const AttributedString& fence, platform::Size inset) {
    constexpr int side = 360;
    auto manager = std::make_shared<CodeChipLayoutManager>();
    // The container stays 360 wide whatever the inset: the view grows around it.
    platform::TextView view(platform::Rect{0, 0, side + 2 * inset.width, side});
    view.setLayoutManager(manager);
    // Set to the same inset that is later handed to `drawBackground` as the origin, so layout and
    // drawing agree on where the text starts.
    view.textContainerInset = inset;
    // The text goes in before the attributes, since the runs' ranges refer to its characters.
    view.setString(fence.string());
    for (const auto& run : fence.runs()) view.setAttributes(run.range, run.attributes);
    platform::Bitmap bitmap(side, side);
    // An unusable bitmap gives the same empty answer as an unpainted one, so the caller's check
    // fails in both cases.
    if (!bitmap.isUsable()) return std::nullopt;
    {
        platform::GraphicsContext context(bitmap);
        // Black as the ground makes paint easy to tell: any channel above 0.005 counts. Only the
        // background pass is drawn, so letters cannot widen the box.
        context.fillRect({0, 0, side, side}, platform::Color::black());
        manager->drawBackground(context, view.layout(), fence, {inset.width, inset.height});
    }
    // The limits start crossed over, so the first painted pixel sets all four, and a `maxX` still
    // at -1 means that none was found.
    int minX = side, minY = side, maxX = -1, maxY = -1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const platform::Color c = bitmap.pixel(x, y);
            if (std::max({c.red, c.green, c.blue}) <= 0.005) continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    if (maxX < 0) return std::nullopt;
    // The largest coordinates are themselves painted, hence the 1: pixels 10 to 19 are 10 wide,
    // not 9.
    return platform::Rect{double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
}

std::string boxText(const std::optional<platform::Rect>& box) {
    if (!box) return "none";
    auto n = [](double v) {
        // `std::to_string` writes six decimals, so the text is cut after the first: 12.3 comes out
        // as "12.300000" and is shortened to "12.3".
        std::string s = std::to_string(rounded(v, 1));
        return s.substr(0, s.find('.') + 2);
    };
    return n(box->x) + "," + n(box->y) + "," + n(box->width) + "," + n(box->height);
}

} // namespace

void markdownFirstRun(Frame& frame) {
    MarkdownRun run(frame);
    run.inlineMarks();
    run.tables();
    run.fences();
    run.barsAndNumbers();
    run.quotes();
    run.headingsAndRows();
    run.serifWeights();
    run.links();
    run.literals();
    run.scaling();
    run.ownerReply();
}

void markdownSecondRun(Frame& frame) {
    const Tokens& tokens = *frame.tokens;
    const platform::Font serif = tokens.serifFont(15);
    auto render = [&](const std::string& text) { return markdownAttributed(text, tokens, serif, tokens.serifText, true, true); };

    const AttributedString code = render(codeFixture);
    auto at = locationOf(code, codeSpan);
    // Positions count UTF-16 units in the rendered text, where the backticks are gone: in "run
    // cargo -vV now" the span starts at 4 and is 9 long. The 0 used for a missing span is
    // harmless, as `attributes` is then empty and the check stops there.
    const platform::TextRange span{at.value_or(0), platform::utf16Length(codeSpan)};
    const auto attributes = at ? std::optional(code.attributesAt(*at)) : std::nullopt;
    // The marked stretch must equal the span exactly, so a mark that spills onto the spaces beside
    // it fails. The block mark has to be absent, as it would bring the block's card to an inline
    // span.
    frame.check("md.an-inline-code-span-is-the-code-and-nothing-else", attributes && attributes->has(mdCodeKey) &&
                                                                           !attributes->has(mdCodeBlockKey) &&
                                                                           markedStretch(code, span.location, mdCodeKey) == span);

    const AttributedString fence = render(fenceFixture);
    auto block = attributesAt(fence, "pnpm verify");
    frame.check("md.a-fenced-block-is-marked-as-one-block", block && block->has(mdCodeBlockKey));

    // The same text is painted twice, the second time inset by 2 across and 6 down. If the card
    // follows its glyphs, its top moves by 6 while its width and height stay the same.
    const auto flat = cardBox(fence, {0, 0});
    const auto inset = cardBox(fence, {2, 6});
    frame.note("md.block-card", {{"flat", boxText(flat)}, {"inset", boxText(inset)}});
    // The tolerance of 0.51 allows for an edge rounding to the next half pixel. A height above 20
    // rules out a sliver, which could also shift correctly without covering the block's two lines.
    frame.check("md.the-block-card-is-painted-around-the-blocks-own-glyphs",
                flat && inset && std::fabs(std::fabs(inset->y - flat->y) - 6) <= 0.51 &&
                    std::fabs(inset->width - flat->width) <= 0.51 && std::fabs(inset->height - flat->height) <= 0.51 &&
                    flat->height > 20);
}

} // namespace notch::selfcheck
