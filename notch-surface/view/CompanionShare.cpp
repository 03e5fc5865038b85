/*
 * Draws the share pill: a capsule with a dot and the shared text, and a stop button painted over
 * it. Nothing appears unless both frames exist and companionView has a share text, so the pill
 * does not show without its button.
 */
#include "notch-surface/layout/CompanionSizing.h"
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/NotchView.h"

#include <algorithm>

namespace notch {

void NotchView::drawCompanionShare(platform::GraphicsContext& context) {
    auto pill = controls.find("cmp.share");
    auto stop = controls.find("cmp.share.stop");
    if (pill == controls.end() || stop == controls.end() || !companionView || companionView->shareText.empty()) return;
    const platform::Rect& S = pill->second;
    const platform::Rect& T = stop->second;
    CompanionKit kit(*this);

    platform::Path capsule;
    capsule.addRoundedRect(S, S.height / 2);
    context.fill(capsule, CompanionKit::cmpFill());
    platform::Path dot;
    // The dot is 7 points wide and centred by the 3.5 offset; it covers 12 to 19 from the left, 8
    // points short of the words.
    dot.addEllipse({S.minX() + 12, S.midY() - 3.5, 7, 7});
    context.fill(dot, CompanionKit::cmpInk());
    // The words end 10 points before the button: with the pill at 0 and the button at 200 they get
    // 163. The clamp keeps a narrow pill from giving a negative width.
    platform::Rect words{S.minX() + 27, S.minY(), std::max(0.0, T.minX() - 10 - (S.minX() + 27)), S.height};
    CompanionKit::cmpDrawLine(context, LayoutEngine::shareWords(companionView->shareText),
                              tokens.uiFont(12.5, platform::FontWeight::medium), CompanionKit::cmpInk(), words,
                              CompanionKit::Align::left, false, &cmpLines);

    platform::Path button;
    button.addRoundedRect(T, T.height / 2);
    context.fill(button, CompanionKit::cmpInk());
    kit.cmpPressWash(context, "cmp.share.stop", T, T.height / 2, true);
    CompanionKit::cmpDrawLine(context, companionView->shareStop, tokens.uiFont(12.5, platform::FontWeight::semibold),
                              CompanionKit::cmpInkDark(), T, CompanionKit::Align::center, false, &cmpLines);
}

} // namespace notch
