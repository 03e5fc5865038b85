/*
 * Draws the companion's live view back to front: a capsule with a label and a status line, wave
 * bars, round buttons, a row with a send disc and a switch, then the caption and the cards. Each
 * part looks up its frame by key in the controls map, and a part without a frame is left out. The
 * caption and the cards are handed the model that the parts above them used.
 */
#include "notch-surface/layout/CompanionLayout.h"
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/NotchView.h"

namespace notch {

namespace {

// Half the height as radius makes the ends full half circles: a rect 40 high gets a radius of 20.
void fillCapsule(platform::GraphicsContext& context, const platform::Rect& rect, const platform::Color& color) {
    platform::Path path;
    path.addRoundedRect(rect, rect.height * 0.5);
    context.fill(path, color);
}

// The ellipse fills the rect, so only a square frame gives a true circle.
void fillDisc(platform::GraphicsContext& context, const platform::Rect& rect, const platform::Color& color) {
    platform::Path path;
    path.addEllipse(rect);
    context.fill(path, color);
}

} // namespace

void NotchView::drawCompanionLive(platform::GraphicsContext& context) {
    if (!companionView) return;
    // A copy: the caption and the cards draw from the same model as the cap.
    const CompanionView view = *companionView;
    CompanionKit kit(*this);
    // The pointer leads into the controls map, so it holds only while that entry stays there; null
    // means the part has no frame.
    auto frame = [&](const std::string& key) -> const platform::Rect* {
        auto found = controls.find(key);
        return found == controls.end() ? nullptr : &found->second;
    };

    if (const platform::Rect* R = frame("cmp.live.cap")) fillCapsule(context, *R, CompanionKit::cmpInk());
    if (const platform::Rect* R = frame("cmp.live.label")) {
        std::string label = view.liveLabel.empty() ? tokens.str("cmp.live", "Live") : view.liveLabel;
        CompanionKit::cmpDrawLine(context, label, tokens.uiFont(13.5, platform::FontWeight::semibold), CompanionKit::cmpInkDark(),
                                  {R->minX(), R->minY(), R->width, R->height * 0.5 + 1}, CompanionKit::Align::left, false,
                                  &cmpLines);
        std::string second =
            kit.cmpFreeToCancel(view) ? tokens.str("cmp.freeToCancel", "free to cancel") : kit.cmpCallClock(view);
        CompanionKit::cmpDrawLine(context, second, tokens.uiFont(12, platform::FontWeight::regular),
                                  platform::Color::grey(0, 0.55), {R->minX(), R->midY(), R->width, R->height * 0.5},
                                  CompanionKit::Align::left, true, &cmpLines);
    }
    // Muting goes in through the same flag as reduced motion. A frame of 6 points or less gets no
    // bars.
    if (const platform::Rect* R = frame("cmp.live.bars"); R && R->width > 6)
        paintWaveBars(context, std::vector<double>(waveLevels.begin(), waveLevels.end()), *R, view.muted || tokens.reducedMotion,
                      cmpTime, [](double) { return CompanionKit::cmpInkDark(); });

    // A button that is on gets a dark disc with a white symbol, one that is off a faint disc with
    // a dark symbol. The end button is fixed as on, so it keeps the dark look.
    struct Button {
        const char* key;
        bool on;
        const char* symbol;
    };
    const Button buttons[] = {
        {"cmp.live.type", view.liveTyping, "keyboard"},
        {"cmp.live.mute", view.muted, "mic.slash"},
        {"cmp.live.end", true, "xmark"},
    };
    for (const Button& button : buttons) {
        const platform::Rect* R = frame(button.key);
        if (!R) continue;
        fillDisc(context, *R, button.on ? CompanionKit::cmpInkDark() : platform::Color::grey(0, 0.07));
        // A dark disc takes a light wash, a faint one a dark wash.
        kit.cmpPressWash(context, button.key, *R, R->height * 0.5, !button.on);
        CompanionKit::cmpDrawSymbol(context, button.symbol, *R, 13.5, platform::FontWeight::medium,
                                    button.on ? platform::Color::white() : CompanionKit::cmpInkDark());
    }

    // The send disc depends on the row: without a row frame it is not drawn, even if it has a
    // frame of its own.
    if (const platform::Rect* R = frame("cmp.live.row")) {
        fillCapsule(context, *R, platform::Color::grey(1, 0.1));
        if (const platform::Rect* send = frame("cmp.live.send")) {
            fillDisc(context, *send, CompanionKit::cmpInk());
            kit.cmpPressWash(context, "cmp.live.send", *send, send->height * 0.5, true);
            CompanionKit::cmpDrawSymbol(context, "arrow.up", *send, 13, platform::FontWeight::semibold,
                                        CompanionKit::cmpInkDark());
        }
    }
    // The gate key differs from the prefix handed on: the switch looks up "cmp.lsw.seg" and
    // "cmp.lsw.talk" itself.
    if (frame("cmp.lswitch")) drawCompanionSwitch(context, "cmp.lsw", "talk");
    drawCompanionCaption(context, view);
    drawCompanionCards(context, view);
}

void NotchView::drawCompanionCaption(platform::GraphicsContext& context, const CompanionView& view) {
    auto found = controls.find("cmp.live.caption");
    if (found == controls.end() || view.liveCaption.empty()) return;
    const platform::Rect& R = found->second;
    std::string shown = LayoutEngine::cmpCaptionShown(view.liveCaption, R.width, tokens);
    if (shown.empty()) return;
    // The negative inset adds 2 points above and below and leaves the width alone, so a frame 40
    // high gives a box 44 high.
    platform::Rect box = R.insetBy(0, -2);
    const platform::TextLayout& layout =
        cmpLines.wrapped(shown, tokens.uiFont(13, platform::FontWeight::regular), platform::Color::grey(1, 0.78), box.width);
    // Two lines at most: whatever the layout would wrap beyond the box stays unseen.
    context.save();
    // The clip must end with the restore, or it would also cut the cards drawn after the caption.
    context.clipToRect(box);
    layout.draw(context, box.origin());
    context.restore();
}

} // namespace notch
