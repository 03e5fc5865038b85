/*
 * Paints the live cards of a companion view at rectangles looked up in the controls table, so
 * placement is settled before drawing starts. A card's index forms its key, and suffixes on that
 * key name its icon tile, title, subtitle and action button. A part without a rectangle is left
 * out while the rest of the card still paints. Text goes through the shared line cache, and the
 * press wash compares the same key.
 */
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/NotchView.h"

#include <cmath>
#include <numbers>

namespace notch {

// The sine is mapped to 0..1 and then to an alpha between 0.55 and 0.9, repeating every 1.4 units
// of cmpTime: 0.725 at 0, 0.9 at 0.35, 0.55 at 1.05. Reduced motion holds 0.7.
double NotchView::cmpWorkingDotAlpha(double cmpTime, bool reducedMotion) {
    if (reducedMotion) return 0.7;
    return 0.55 + 0.35 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * cmpTime / 1.4));
}

void NotchView::drawCompanionCards(platform::GraphicsContext& context, const CompanionView& view) {
    CompanionKit kit(*this);
    auto fillRounded = [&](const platform::Rect& rect, double radius, const platform::Color& color) {
        platform::Path path;
        path.addRoundedRect(rect, radius);
        context.fill(path, color);
    };
    for (std::size_t j = 0; j < view.liveCards.size(); ++j) {
        const CompanionView::LiveCard& card = view.liveCards[j];
        std::string key = "cmp.card." + std::to_string(j);
        auto frame = [&](const char* part) -> const platform::Rect* {
            auto found = controls.find(key + part);
            return found == controls.end() ? nullptr : &found->second;
        };
        const platform::Rect* R = frame("");
        // An empty suffix asks for the card itself. Without that frame its parts are skipped too,
        // but later cards are still tried.
        if (!R) continue;
        fillRounded(*R, 14, platform::Color::grey(1, 0.08));
        if (const platform::Rect* tile = frame(".icon")) {
            fillRounded(*tile, 9, platform::Color::grey(1, 0.1));
            // The pulsing dot takes the place of the icon, so a working card shows no symbol.
            if (card.working) {
                platform::Path dot;
                dot.addEllipse({tile->midX() - 4, tile->midY() - 4, 8, 8});
                context.fill(dot, platform::Color::grey(1, cmpWorkingDotAlpha(cmpTime, tokens.reducedMotion)));
            } else if (auto symbol = CompanionView::cardSymbol(card.icon)) {
                CompanionKit::cmpDrawSymbol(context, *symbol, *tile, 13, platform::FontWeight::semibold, CompanionKit::cmpInk());
            }
        }
        if (const platform::Rect* title = frame(".title"))
            CompanionKit::cmpDrawLine(context, card.title, tokens.uiFont(13.5, platform::FontWeight::semibold),
                                      card.working ? platform::Color::grey(1, 0.78) : CompanionKit::cmpInk(), *title,
                                      CompanionKit::Align::left, false, &cmpLines);
        if (const platform::Rect* sub = frame(".sub"))
            CompanionKit::cmpDrawLine(context, card.sub, tokens.uiFont(12, platform::FontWeight::regular),
                                      platform::Color::grey(1, 0.55), *sub, CompanionKit::Align::left, false, &cmpLines);
        if (const platform::Rect* act = frame(".act")) {
            fillRounded(*act, act->height * 0.5, platform::Color::grey(1, 0.14));
            // Washed after the fill and before the label, so pressing tints the capsule and leaves
            // the text's ink alone.
            kit.cmpPressWash(context, key + ".act", *act, act->height * 0.5, false);
            CompanionKit::cmpDrawLine(context, card.action, tokens.uiFont(12.5, platform::FontWeight::semibold),
                                      CompanionKit::cmpInk(), *act, CompanionKit::Align::center, false, &cmpLines);
        }
    }
}

} // namespace notch
