// The shipped faces as the surface sets them: the serif measured is the shipped
// one, its bold is the trimmed optical cut at the body's x-height, the serif has
// no leading of its own and the sans some, the reply and the user bubble read at
// their line advances, a paragraph break still reads, the live bubble's ceiling
// holds four lines, and a user row draws inside its measured height.
#include "notch-surface/selfcheck/GlideTypeSections.h"

#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/layout/RowMeasure.h"
#include "notch-surface/selfcheck/TextMeasurers.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/MDStyle.h"
#include "notch-surface/wire/MarkdownRenderer.h"
#include "notch-surface/wire/TextBuild.h"
#include "notch-surface/wire/Typography.h"

#include <cmath>
#include <optional>
#include <string>

namespace notch::selfcheck {
namespace {

using platform::Font;
using platform::Json;

// Wide enough for one line; narrow enough for several.
constexpr double lineWidth = 400;
constexpr double columnWidth = 190;

const std::string longSentence =
    "One sentence that has to wrap several times so the layout hands back more than one line fragment and the distance "
    "between them can be measured rather than assumed.";

// Fresh tokens with the two faces named, rather than the run's shared ones, so a config replayed
// earlier cannot change what is measured here.
Tokens typeTokens() {
    Tokens tokens;
    tokens.fontSerif = "Newsreader";
    tokens.fontUI = "Geist";
    return tokens;
}

double x(const Font& font) { return MDStyle::drawnXHeight(font); }
double lh(const Font& font) { return Leading::naturalBox(font); }
// Measured in the narrow column because an advance is the distance from one line to the next,
// which needs text that wraps.
double adv(const platform::AttributedString& text) { return measuredLineAdvance(text, columnWidth); }

} // namespace

// Measures the serif, its bold run, the reply and the user bubble, then compares them mostly as
// ratios to point size or to each other, so the bounds do not hang on one font size.
void shippedTypeChecks(Frame& frame) {
    const Tokens tokens = typeTokens();
    const Font s = tokens.serifFont(brandSerifSize);
    // The bold font is read out of rendered markdown, so it is the one a reply would get. If no
    // bold run is found, its x-height counts as 0 and the checks that need it fail.
    const std::optional<Font> b = brandBoldRun(brandMD(tokens, "ordinary **bold** ordinary"));
    const double xs = x(s);
    const double xb = b ? x(*b) : 0;

    // Comes first because a fallback face would make the figures after it describe some other
    // font.
    frame.check("type.the-harness-is-measuring-the-shipped-serif", s.name().starts_with("Newsreader"));
    frame.check("type.the-serif-bold-draws-at-the-bodys-x-height", xs > 0 && b && xb > 0 && std::fabs(xb / xs - 1) <= 0.02);
    frame.check("type.the-serif-bold-is-never-bigger-than-the-body",
                xb <= 1.02 * xs && s.pointSize() > (b ? b->pointSize() : 99));
    // The counterpart to the trimmed bold: the same optical cut left at the body's size must have
    // an x-height over 10 percent larger. Without that difference, the x-height match above would
    // say nothing about the trimming.
    const auto untrimmed = MDStyle::varied(s, brandSerifSize, MDStyle::opszAxisTag, 6);
    frame.check("type.the-untrimmed-optical-cut-really-is-the-bigger-one", untrimmed && x(*untrimmed) > 1.1 * xs);
    frame.check("type.the-trimmed-bold-would-sit-on-a-shorter-box-of-its-own", trimmedBoldIsShorter(b, s));
    // The same words as a heading and as plain text. Their first lines must be equally tall
    // although the bold font is the smaller one, or all-bold lines would sit closer together than
    // the rest. Requiring a positive height keeps two failed measurements from passing as equal.
    const double heading = firstFragmentHeight(brandMD(tokens, "## Thursday, in short"), lineWidth);
    const double plain = firstFragmentHeight(brandMD(tokens, "Thursday, in short"), lineWidth);
    frame.check("type.an-all-bold-line-sits-on-the-bodys-line-box", std::fabs(heading - plain) < 0.01 && plain > 0);
    frame.check("type.the-serif-bold-still-asks-the-font-for-weight", opticalSize(b) == 6.0);

    const double replyAdv = adv(brandMD(tokens, longSentence));
    // Line advance as a multiple of the point size. For a 20-point serif the accepted band of 1.33
    // to 1.38 would mean 26.6 to 27.6 points from line to line.
    const double replyEm = replyAdv / s.pointSize();
    frame.check("type.the-serif-face-has-no-leading-of-its-own", std::fabs(lh(s) / s.pointSize() - 1) < 0.005);
    frame.check("type.the-reply-reads-at-a-reading-leading", replyEm >= 1.33 && replyEm <= 1.38);

    // Sets the same sentence by the plain path and by the markdown path; their advances may differ
    // by about a quarter of a point, so a reply does not change its spacing between the two.
    const TypoSpec typo = TypoSpec::from({{"_md", false}}, tokens);
    const double plainAdv = adv(*typo.replyAttributed(longSentence, tokens, false));
    const double renderedAdv =
        adv(markdownAttributed(longSentence, tokens, typo.reply, typo.replyColor, typo.replyIsSerif, false));
    frame.check("type.the-plain-reply-reads-at-the-same-leading-as-the-rendered-one", std::fabs(plainAdv - renderedAdv) < 0.26);

    const TypoSpec userTypo = TypoSpec::from(Json::object(), tokens);
    const Font u = userTypo.histUser;
    const double bubbleAdv = adv(userTypo.rowAttributed(longSentence, tokens, "user"));
    const double bubbleEm = bubbleAdv / u.pointSize();
    frame.check("type.the-user-bubble-reads-a-little-tighter-than-vesk",
                bubbleEm >= 1.27 && bubbleEm <= 1.32 && bubbleEm < replyEm);
    frame.check("type.the-sans-face-brings-air-of-its-own", lh(u) / u.pointSize() > 1.15);

    const double h1 = measuredHeight(brandMD(tokens, longSentence), columnWidth);
    const double h2 = measuredHeight(brandMD(tokens, "First paragraph.\n\nSecond paragraph."), lineWidth);
    // Both paragraphs are meant to fit on one line each, so taking away two line boxes leaves the
    // space between them. It must be at least 8 points and at least one and a half times the
    // leading added between ordinary lines: with a box of 20 and an advance of 27, that is 10.5.
    const double paraGap = h2 - 2 * lh(s);
    frame.check("type.a-paragraph-break-still-reads-as-a-break", h1 > 0 && (replyAdv - lh(s)) * 1.5 <= paraGap && paraGap >= 8);

    // Four lines are one box plus three advances, not four advances, since an advance runs from
    // one line to the next. A box of 17 and an advance of 18 give 17 + 54 = 71, and the ceiling
    // may then lie between 70.99 and 72.5.
    const double cap = lh(u) + 3 * bubbleAdv;
    const double liveCap = LayoutEngine::liveUserCapH(u);
    frame.check("type.the-live-bubble-ceiling-leaves-room-for-four-real-lines", liveCap >= cap - 0.01 && liveCap <= cap + 1.5);

    const std::string words = repeated("your own words coming back to you ", 4);
    // The layout's height for the row sets the label's frame, and the label then reports the
    // height its text really takes.
    const double rowH = LayoutEngine::measuredRowHeight(words, "user", 200, userTypo, tokens, userTypo.histKey(tokens));
    const auto label = FirstMouseTextView::selectableLabel({0, 0, 204, rowH}, words, u, userTypo.histUserColor, 0, "type.row",
                                                           platform::TextAlignment::natural, false, Leading::bubble(u));
    const double used = label->usedRect().height;
    // The lower bound proves the text wrapped past two line boxes; a single line would fit the row
    // without testing anything.
    frame.check("type.a-user-row-draws-inside-the-height-the-layout-measured-for-it", 2 * lh(u) < used && used <= rowH + 0.51);

    // The figures behind the verdicts. The x-height ratio is a percentage, so 100 means bold and
    // body match, and its divisor is kept above zero in case the serif could not be measured. A
    // "boldPt" of 0 means no bold run was found.
    frame.note("type.shipped-faces", {{"serif", s.name()},
                                      {"serifBox", rounded(lh(s), 1)},
                                      {"replyEm", rounded(replyEm, 2)},
                                      {"boldPt", rounded(b ? b->pointSize() : 0, 1)},
                                      {"boldXRatio", rounded(xb / std::max(xs, 0.001) * 100, 1)},
                                      {"sans", u.name()},
                                      {"bubbleEm", rounded(bubbleEm, 2)},
                                      {"paraGap", rounded(paraGap, 1)},
                                      {"liveCap", rounded(liveCap, 1)}});
}

} // namespace notch::selfcheck
