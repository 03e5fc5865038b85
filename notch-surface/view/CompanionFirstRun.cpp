/*
 * Paints the first-run introduction: a face, a title and subtitle, three rows that pair a sentence
 * with a key label, and a confirming button. The whole panel depends on its base entry in the
 * controls table and on a companion view being present. Individual parts are then drawn only where
 * they have a rectangle. The view's firstRunStep picks the highlighted row, and wording comes from
 * the tokens with English fallbacks.
 */
#include "notch-surface/layout/CompanionSizing.h"
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/NotchView.h"

#include <algorithm>

namespace notch {

void NotchView::drawCompanionFirstRun(platform::GraphicsContext& context) {
    if (!controls.count("cmp.first") || !companionView) return;
    CompanionKit kit(*this);
    const CompanionView& model = *companionView;
    auto frame = [&](const std::string& key) -> const platform::Rect* {
        auto found = controls.find(key);
        return found == controls.end() ? nullptr : &found->second;
    };

    // The locked pointer is a temporary that lives to the end of this statement, which keeps the
    // asset alive while paint uses the raw pointer. Reduced motion pins the face to time 0.
    if (const platform::Rect* R = frame("cmp.first.face"))
        VeskFaceView::paint(context, *R, faceView->asset.lock().get(), faceView->reducedMotion ? 0 : faceView->motionTime);
    if (const platform::Rect* R = frame("cmp.first.title"))
        CompanionKit::cmpDrawLine(context, tokens.str("cmp.firstTitle", "Hi, I\u2019m Vesk."), tokens.serifFont(21),
                                  CompanionKit::cmpInk(), *R, CompanionKit::Align::left, false, &cmpLines);
    if (const platform::Rect* R = frame("cmp.first.sub"))
        CompanionKit::cmpDrawLine(context, tokens.str("cmp.firstSub", "Three ways to reach me. One key."),
                                  tokens.uiFont(12.5, platform::FontWeight::regular), CompanionKit::cmpFill(0.62), *R,
                                  CompanionKit::Align::left, false, &cmpLines);

    struct Row {
        const char* symbol;
        const char* key;
        const char* fallback;
        // A reference into the companion view, so these rows must not outlive the model they are
        // built from.
        const std::string& label;
    };
    const Row rows[] = {
        {"keyboard", "cmp.firstClick", "Click me to type", model.keyType},
        {"mic", "cmp.firstTalk", "Talk: I send it when you stop", model.keyTalk},
        {"waveform", "cmp.firstCall", "Call me: press it twice", model.keyCall},
    };
    platform::Font capFont = tokens.uiFont(11.5, platform::FontWeight::semibold);
    platform::Font sentenceFont = tokens.uiFont(13.5, platform::FontWeight::regular);
    for (int i = 0; i < 3; ++i) {
        const platform::Rect* R = frame("cmp.first.row." + std::to_string(i));
        if (!R) continue;
        // Steps count from 0; a value outside 0 to 2 highlights no row.
        bool current = i == model.firstRunStep;
        if (current) {
            platform::Path band;
            band.addRoundedRect(*R, 12);
            context.fill(band, CompanionKit::cmpFill(0.1));
        }
        platform::Color ink = current ? CompanionKit::cmpInk() : CompanionKit::cmpFill(0.62);
        CompanionKit::cmpDrawSymbol(context, rows[i].symbol, {R->minX() + 10, R->midY() - 8, 16, 16}, 12.5,
                                    platform::FontWeight::medium, ink);
        // The right edge left for the sentence; it moves inwards when a key cap is drawn.
        double trailing = R->maxX() - 10;
        if (!rows[i].label.empty()) {
            // The cap is the label plus 5 points on either side. In a row from 0 to 300, a label
            // 20 wide gives a cap from 260 to 290, and the sentence then ends at 252.
            double w = LayoutEngine::cmpTextW(rows[i].label, capFont) + 10;
            platform::Rect cap{trailing - w, R->midY() - 9, w, 18};
            platform::Path capsule;
            capsule.addRoundedRect(cap, 5);
            context.fill(capsule, CompanionKit::cmpFill(0.12));
            CompanionKit::cmpDrawLine(context, rows[i].label, capFont, CompanionKit::cmpInk(), cap, CompanionKit::Align::center,
                                      false, &cmpLines);
            trailing = cap.minX() - 8;
        }
        // The sentence starts 36 points in, past the symbol. Its width is clamped because a wide
        // cap in a narrow row could make it negative; at 0 cmpDrawLine draws nothing.
        CompanionKit::cmpDrawLine(context, tokens.str(rows[i].key, rows[i].fallback), sentenceFont, ink,
                                  {R->minX() + 36, R->minY(), std::max(0.0, trailing - R->minX() - 36), R->height},
                                  CompanionKit::Align::left, false, &cmpLines);
    }

    if (const platform::Rect* R = frame("cmp.first.ok")) {
        platform::Path capsule;
        capsule.addRoundedRect(*R, R->height * 0.5);
        context.fill(capsule, CompanionKit::cmpInk());
        // The dark wash is chosen because this capsule is filled with the light ink, where a white
        // one would hardly show.
        kit.cmpPressWash(context, "cmp.first.ok", *R, R->height * 0.5, true);
        CompanionKit::cmpDrawLine(context, tokens.str("cmp.gotIt", "Got it"), tokens.uiFont(13, platform::FontWeight::semibold),
                                  CompanionKit::cmpInkDark(), *R, CompanionKit::Align::center, false, &cmpLines);
    }
}

} // namespace notch
