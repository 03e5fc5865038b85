/*
 * Draws the companion's ear words, the call clock beside them and the title of the empty state. A
 * change of words is a cross-fade driven by cmpEarSwap, with the outgoing text kept alongside its
 * own rectangle and style.
 */
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/NotchView.h"

namespace notch {

void NotchView::drawCompanionEar(platform::GraphicsContext& context) {
    CompanionKit kit(*this);
    // The old words fade out where they stood, even when the new layout moved the ear.
    if (cmpEarSwap < 1 && cmpEarWasRect && !cmpEarWas.empty())
        kit.cmpDrawEarWords(context, cmpEarWas, cmpEarWasIsLine, *cmpEarWasRect, 1 - cmpEarSwap);
    // The two alphas add up to 1: at a swap of 0.25 the old words have 0.75 and the new ones 0.25.
    auto ear = controls.find("cmp.earText");
    if (ear != controls.end() && !cmpEarText.empty())
        kit.cmpDrawEarWords(context, cmpEarText, cmpEarIsLine, ear->second, cmpEarSwap);

    if (companionDrawn != CompanionDrawn::live || !companionView) return;
    auto right = controls.find("cmp.earR");
    // The clock stays hidden until the free-to-cancel time has passed.
    if (right == controls.end() || kit.cmpFreeToCancel(*companionView)) return;
    std::string clock = kit.cmpCallClock(*companionView);
    if (clock.empty()) return;
    CompanionKit::cmpDrawLine(context, clock, tokens.uiFont(12, platform::FontWeight::medium), platform::Color::grey(1, 0.75),
                              right->second, CompanionKit::Align::left, true, &cmpLines);
}

void NotchView::drawCompanionEmpty(platform::GraphicsContext& context, const platform::Rect& rect) {
    std::string title = tokens.str("cmp.emptyTitle", "What should I take off your plate?");
    if (title.empty()) return;
    CompanionKit::cmpDrawLine(context, title, tokens.serifFont(21), CompanionKit::cmpInk(),
                              {rect.minX(), rect.minY() + 2, rect.width, 30}, CompanionKit::Align::left, false, &cmpLines);
}

} // namespace notch
