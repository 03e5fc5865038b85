/*
 * Draws the companion's tool tabs as capsules and, below, a centred tip of two lines. The tabs
 * need only their frames, while the tip also needs companionView for the talk key. The tip's first
 * line is built from runs in several fonts and measured along the way, so that a small chip can be
 * painted behind the key name before the text goes on top.
 */
#include "notch-surface/layout/CompanionSizing.h"
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/NotchView.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextLayout.h"

#include <initializer_list>
#include <limits>
#include <string_view>

namespace notch {

namespace {

void fillCapsule(platform::GraphicsContext& context, const platform::Rect& rect, double radius, const platform::Color& color) {
    platform::Path path;
    path.addRoundedRect(rect, radius);
    context.fill(path, color);
}

// Built by appending: the chained `" " + text + " · "` form trips a false overlap warning in GCC 12.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

// Measured without a width limit, so the result is the size of the unwrapped text.
platform::Size lineSize(const platform::AttributedString& text) {
    platform::Rect r = platform::TextLayout::measure(text, std::numeric_limits<double>::infinity());
    return {r.width, r.height};
}

} // namespace

void NotchView::drawCompanionTools(platform::GraphicsContext& context) {
    CompanionKit kit(*this);
    platform::Font labelFont = tokens.uiFont(13, platform::FontWeight::medium);
    for (const LayoutEngine::CmpTab& tab : LayoutEngine::cmpTabs(tokens)) {
        std::string key = "cmp.tab." + tab.key;
        auto found = controls.find(key);
        if (found == controls.end()) continue;
        const platform::Rect& R = found->second;
        // The talk tab is the filled one, with dark words and a dark press wash; the others are
        // faint with light words.
        bool talk = tab.key == "talk";
        fillCapsule(context, R, R.height / 2, talk ? CompanionKit::cmpInk() : CompanionKit::cmpFill(0.1));
        kit.cmpPressWash(context, key, R, R.height / 2, talk);
        const platform::Color& ink = talk ? CompanionKit::cmpInkDark() : CompanionKit::cmpInk();
        CompanionKit::cmpDrawSymbol(context, tab.symbol, {R.minX() + 9, R.midY() - 8, 15, 16}, 12.5, platform::FontWeight::medium,
                                    ink);
        // The label starts 30 points in and stops 11 short of the right edge: a tab 120 wide
        // leaves it 79 points.
        CompanionKit::cmpDrawLine(context, tab.label, labelFont, ink, {R.minX() + 30, R.minY(), R.width - 41, R.height},
                                  CompanionKit::Align::left, false, &cmpLines);
    }

    auto tip = controls.find("cmp.tip");
    if (tip == controls.end() || !companionView) return;
    const platform::Rect& P = tip->second;
    platform::Font regular = tokens.uiFont(12.5, platform::FontWeight::regular);
    platform::Font strong = tokens.uiFont(12.5, platform::FontWeight::semibold);
    platform::Font keyFont = tokens.uiFont(11.5, platform::FontWeight::semibold);
    // The fallback names the Option key by its symbol, followed by Space.
    std::string talkKey = companionView->keyTalk.empty() ? "\u2325Space" : companionView->keyTalk;

    platform::AttributedString line;
    auto add = [&](const std::string& text, const platform::Font& font) {
        platform::TextAttributes attributes;
        attributes.font = font;
        attributes.foreground = CompanionKit::cmpInk();
        line.append(text, attributes);
    };
    add(tokens.str("cmp.tipClick", "Click"), strong);
    add(joined({" ", tokens.str("cmp.tipToType", "to type"), " \u00b7 "}), regular);
    // Must be measured after the runs before the key and ahead of the key itself: this width is
    // where the chip starts.
    platform::Size prefix = lineSize(line);
    // The spaces on both sides belong to the key's run, so the chip measured from it gets its side
    // padding from them.
    std::string keyRun = joined({" ", talkKey, " "});
    add(keyRun, keyFont);
    add(joined({" ", tokens.str("cmp.tipTalk", "talk"), " \u00b7 "}), regular);
    add(tokens.str("cmp.tipTwice", "twice"), strong);
    add(joined({" ", tokens.str("cmp.tipToCall", "to call")}), regular);

    platform::Size whole = lineSize(line);
    // The key's run is measured alone, in the same font as in the line, to give the chip's width.
    // No colour is set, as this string is only measured.
    double keyW = lineSize(platform::AttributedString(keyRun,
                                                      [&] {
                                                          platform::TextAttributes a;
                                                          a.font = keyFont;
                                                          return a;
                                                      }()))
                      .width;
    double x = P.midX() - whole.width / 2, y = P.minY() + 2;
    fillCapsule(context, {x + prefix.width, y + (whole.height - 18) / 2, keyW, 18}, 5, platform::Color::grey(1, 0.12));
    // The first line is never cut: it may reach past the tip's area on both sides.
    platform::TextLayout(line, std::numeric_limits<double>::infinity()).draw(context, {x, y});

    CompanionKit::cmpDrawLine(context, tokens.str("cmp.tipMore", "Drag me anywhere \u00b7 right-click for more"), regular,
                              platform::Color::grey(1, 0.62), {P.minX(), y + whole.height + 2, P.width, 18},
                              CompanionKit::Align::center, false, &cmpLines);
}

} // namespace notch
