/*
 * Picks the companion's words and fonts, measures them into widths and places the share pill. A
 * width holds only for text drawn in the font it was measured with, so the font functions here
 * serve as the one source for both. cmpShareGrow and cmpPlaceShare both take the pill's size from
 * cmpShareWidth: the first makes room in the surface, the second puts the controls into the
 * finished bar. No layout state is kept between calls.
 */
#include "notch-surface/layout/CompanionSizing.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/TextMeasure.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace notch::LayoutEngine {
namespace {

using platform::FontWeight;

struct TabSpec {
    const char* key;
    const char* stringKey;
    const char* fallback;
    const char* symbol;
    const char* digit;
};

// cmpTabs returns the tabs in this order, and the digit is what it appends to the key prefix, so
// moving a row moves the tab but not its key.
constexpr std::array<TabSpec, 3> tabSpecs{{
    {"type", "cmp.type", "Type", "keyboard", "1"},
    {"dict", "cmp.dictate", "Dictate", "mic", "2"},
    {"talk", "cmp.talk", "Talk", "waveform", "3"},
}};

} // namespace

platform::Font cmpNameFont(const Tokens& tokens) { return tokens.uiFont(13, FontWeight::semibold); }
platform::Font cmpTabFont(const Tokens& tokens) { return tokens.uiFont(13, FontWeight::medium); }
platform::Font cmpTipFont(const Tokens& tokens, bool bold) {
    return tokens.uiFont(12.5, bold ? FontWeight::semibold : FontWeight::regular);
}
platform::Font cmpKeyFont(const Tokens& tokens) { return tokens.uiFont(11.5, FontWeight::semibold); }
platform::Font cmpCaptionFont(const Tokens& tokens) { return tokens.uiFont(13); }
platform::Font cmpCardTitleFont(const Tokens& tokens) { return tokens.uiFont(13.5, FontWeight::semibold); }
platform::Font cmpCardSubFont(const Tokens& tokens) { return tokens.uiFont(12); }
platform::Font cmpCardActFont(const Tokens& tokens) { return tokens.uiFont(12.5, FontWeight::semibold); }

// Rounded up so that a frame of this width is not narrower than the measured text: 41.2 gives 42.
// Empty text gives 0 without being measured.
double cmpTextW(const std::string& text, const platform::Font& font) {
    if (text.empty()) return 0;
    return std::ceil(TextMeasure::width(text, font));
}

// The flag is true when the words report something, a draft to review or a status, and false for
// the plain name. In hover and status the notif state wins over a status text; a shape other than
// hover, status or rest, or none, gives empty words.
std::pair<std::string, bool> cmpEarText(std::optional<CompanionDrawn> drawn, const std::optional<CompanionView>& view,
                                        SurfaceState state, const Tokens& tokens) {
    if (drawn == CompanionDrawn::hover || drawn == CompanionDrawn::status) {
        if (state == SurfaceState::notif) return {tokens.str("draftSliver", "1 to review"), true};
        if (view && view->statusKind && !view->statusText.empty()) return {view->statusText, true};
        return {tokens.str("cmp.name", "Vesk"), false};
    }
    if (drawn == CompanionDrawn::rest) return {tokens.str("cmp.name", "Vesk"), false};
    return {"", false};
}

std::vector<CmpTab> cmpTabs(const Tokens& tokens, const std::string& withKeys, bool segment) {
    std::vector<CmpTab> tabs;
    platform::Font font = cmpTabFont(tokens);
    for (const auto& spec : tabSpecs) {
        CmpTab tab;
        tab.key = spec.key;
        tab.label = tokens.str(spec.stringKey, spec.fallback);
        tab.symbol = spec.symbol;
        tab.hint = withKeys.empty() ? "" : withKeys + spec.digit;
        // Padding is added before the rounding, so fractions are rounded once. A label of 40.3
        // without a hint gives 70.3, so 71; with a hint 14 wide it gives 40.3 + 30 + 14 + 4 + 11 =
        // 99.3, so 100.
        double w = TextMeasure::width(tab.label, font) + (segment ? 31 : 30);
        if (!tab.hint.empty()) w += TextMeasure::width(tab.hint, tokens.uiFont(11, FontWeight::medium)) + 4 + (segment ? 12 : 11);
        tab.width = std::ceil(w);
        tabs.push_back(std::move(tab));
    }
    return tabs;
}

double cmpTipWidth(const std::optional<CompanionView>& view, const Tokens& tokens) {
    platform::Font regular = cmpTipFont(tokens, false), bold = cmpTipFont(tokens, true);
    std::string talkKey = view && !view->keyTalk.empty() ? view->keyTalk : "\u2325Space";
    // The leading space and the dot are measured as part of the piece, so the gaps between the
    // differently styled pieces count towards the line.
    auto spaced = [&](const char* key, const char* fallback, bool dot) {
        std::string piece(1, ' ');
        piece += tokens.str(key, fallback);
        if (dot) piece += " \u00B7 ";
        return TextMeasure::width(piece, regular);
    };
    double first = TextMeasure::width(tokens.str("cmp.tipClick", "Click"), bold) + spaced("cmp.tipToType", "to type", true) +
                   TextMeasure::width(talkKey, cmpKeyFont(tokens)) + spaced("cmp.tipTalk", "talk", true) +
                   TextMeasure::width(tokens.str("cmp.tipTwice", "twice"), bold) + spaced("cmp.tipToCall", "to call", false) + 10;
    double second = TextMeasure::width(tokens.str("cmp.tipMore", "Drag me anywhere \u00B7 right-click for more"), regular);
    return std::max(first, second);
}

// Drops a leading dot and the blanks around what follows: "● Sharing " gives "Sharing", and a dot
// with only blanks gives an empty string. Text without the dot comes back unchanged, blanks
// included.
std::string shareWords(const std::string& text) {
    static const std::string dot = "\u25CF";
    if (text.rfind(dot, 0) != 0) return text;
    std::string rest = text.substr(dot.size());
    std::size_t a = rest.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    std::size_t b = rest.find_last_not_of(" \t");
    return rest.substr(a, b - a + 1);
}

std::pair<double, double> cmpShareWidth(const CompanionView& view, const Tokens& tokens) {
    double stopW = std::ceil(TextMeasure::width(view.shareStop, tokens.uiFont(12.5, FontWeight::semibold)) + 20);
    double wordsW = TextMeasure::width(shareWords(view.shareText), tokens.uiFont(12.5, FontWeight::medium));
    // The words count for at most 240, so a long text cannot widen the pill further. With words
    // 100 wide and a stop width of 51 the sum is 102 + 27 + 10 + 51 + 4 = 194.
    double p = std::ceil(std::min(wordsW + 2, 240.0) + 27 + 10 + stopW + 4);
    return {p, stopW};
}

double cmpShareGrow(double& width, double& height, const std::optional<CompanionView>& view, double max, const Tokens& tokens) {
    if (!view || view->shareText.empty()) return 0;
    double p = cmpShareWidth(*view, tokens).first;
    // The limit applies to the pill, not to the surface: the 24 for the margins comes on top. A
    // pill of 194 turns a width of 200 into 218, while a width of 300 stays.
    width = std::max(width, std::min(max, p) + 24);
    height += cmpShareRowH;
    return cmpShareRowH;
}

void cmpPlaceShare(Layout& layout, const platform::Rect& bar, double nh, const CompanionView& view, double max, bool isVirtual,
                   const Tokens& tokens) {
    auto [p, stopW] = cmpShareWidth(view, tokens);
    double width = std::min(max, std::min(bar.width - 24, p));
    double notchRight = isVirtual ? layout.notch.maxX() : layout.notch.maxX() - 0.5;
    // The pill ends 12 inside the notch's or the bar's right edge, whichever is further left.
    double right = std::min(notchRight, bar.maxX()) - 12;
    platform::Rect pill{right - width, nh + 6, width, cmpSharePillH};
    layout.controls["cmp.share"] = pill;
    // The stop control keeps its full width even when the pill was narrowed, and the 12 is half of
    // cmpShareStopH, which centres it.
    layout.controls["cmp.share.stop"] = {pill.maxX() - 4 - stopW, pill.midY() - 12, stopW, cmpShareStopH};
}

} // namespace notch::LayoutEngine
