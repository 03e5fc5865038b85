/*
 * Draws a segmented switch: a track, a thumb on the selected segment, the segments' words, and
 * round buttons beside it. The prefix picks which set of frames is used, and "cmp.sw" is treated
 * as the main switch, with key hints from the model, a tracked thumb and both buttons. The thumb
 * is settled before the segments, since how far it covers each one decides that segment's press
 * wash and whether its words are drawn a second time in dark ink.
 */
#include "notch-surface/layout/CompanionSizing.h"
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/view/NotchView.h"

#include <algorithm>

namespace notch {

namespace {

void fillCapsule(platform::GraphicsContext& context, const platform::Rect& rect, const platform::Color& color) {
    platform::Path path;
    path.addRoundedRect(rect, rect.height / 2);
    context.fill(path, color);
}

// One segment's symbol, label and key hint in one ink.
void drawSegmentWords(platform::GraphicsContext& context, const LayoutEngine::CmpTab& tab, const platform::Rect& R, bool dark,
                      const platform::Font& labelFont, const platform::Font& hintFont, CompanionLineCache& lines) {
    platform::Color ink = dark ? CompanionKit::cmpInkDark() : platform::Color::grey(1, 0.62);
    CompanionKit::cmpDrawSymbol(context, tab.symbol, {R.minX() + 10, R.midY() - 8, 15, 16}, 12, platform::FontWeight::medium,
                                ink);
    // The measured label width places the hint: with the segment at 100 and a label 40 wide, the
    // label box runs from 131 to 173 and the hint takes the rest up to the segment's right edge.
    double L = LayoutEngine::cmpTextW(tab.label, labelFont);
    if (!tab.label.empty())
        CompanionKit::cmpDrawLine(context, tab.label, labelFont, ink, {R.minX() + 31, R.minY(), L + 2, R.height},
                                  CompanionKit::Align::left, false, &lines);
    if (!tab.hint.empty()) {
        double x = R.minX() + 31 + L + 2;
        platform::Color hintInk = dark ? platform::Color::grey(0, 0.4) : platform::Color::grey(1, 0.38);
        CompanionKit::cmpDrawLine(context, tab.hint, hintFont, hintInk, {x, R.minY(), R.maxX() - x, R.height},
                                  CompanionKit::Align::left, false, &lines);
    }
}

} // namespace

void NotchView::drawCompanionSwitch(platform::GraphicsContext& context, const std::string& prefix, const std::string& selected) {
    // The track's frame is required: without it neither segments nor buttons are drawn.
    std::optional<platform::Rect> T = riding(prefix + ".seg");
    if (!T) return;
    fillCapsule(context, *T, platform::Color::grey(1, 0.1));
    bool main = prefix == "cmp.sw";
    std::string keyMod = main && companionView ? companionView->keyMod : "";
    std::vector<LayoutEngine::CmpTab> tabs = LayoutEngine::cmpTabs(tokens, keyMod, true);
    platform::Font labelFont = tokens.uiFont(13, platform::FontWeight::medium);
    platform::Font hintFont = tokens.uiFont(11, platform::FontWeight::medium);

    // Without a frame for the selected segment there is no thumb, even if one is being tracked,
    // and all words stay light.
    std::optional<platform::Rect> S = riding(prefix + "." + selected);
    std::optional<platform::Rect> thumb;
    if (S) {
        // The tracked thumb slides and stretches between segments; otherwise it sits on the selected one.
        if (main && cmpThumbKey)
            thumb = platform::Rect{T->minX() + cmpThumbX, S->minY(), std::max(0.0, cmpThumbW), S->height};
        else
            thumb = S;
    }
    if (thumb) fillCapsule(context, *thumb, CompanionKit::cmpInk());

    for (const LayoutEngine::CmpTab& tab : tabs) {
        std::string key = prefix + "." + tab.key;
        std::optional<platform::Rect> R = riding(key);
        if (!R) continue;
        double cover = 0;
        if (thumb) {
            // Cover is the share of the segment's width under the thumb: a segment from 100 to 200
            // and a thumb from 150 to 250 give 0.5. It counts only if the two also overlap
            // vertically, and the floor of 1 avoids dividing by a zero width.
            double overlap = std::max(0.0, std::min(R->maxX(), thumb->maxX()) - std::max(R->minX(), thumb->minX()));
            bool meets = std::min(R->maxY(), thumb->maxY()) > std::max(R->minY(), thumb->minY());
            cover = meets ? overlap / std::max(R->width, 1.0) : 0;
        }
        // The press wash is black where the thumb covers more than half of the segment, and white
        // otherwise.
        if (cmpPressed == key) fillCapsule(context, *R, platform::Color::grey(cover > 0.5 ? 0 : 1, 0.12));
        drawSegmentWords(context, tab, *R, false, labelFont, hintFont, cmpLines);
        if (cover > 0.001 && thumb) {
            // The dark words go over the light ones, clipped to the thumb, so a letter half under
            // a sliding thumb changes colour right at its edge.
            context.save();
            platform::Path clip;
            clip.addRoundedRect(*thumb, thumb->height / 2);
            context.clip(clip);
            drawSegmentWords(context, tab, *R, true, labelFont, hintFont, cmpLines);
            context.restore();
        }
    }

    static const std::pair<const char*, const char*> buttons[] = {
        {"cmp.expand", "arrow.up.left.and.arrow.down.right"},
        {"cmp.collapse", "minus"},
    };
    for (const auto& [key, symbol] : buttons) {
        std::optional<platform::Rect> B = riding(key);
        if (!B) continue;
        if (!main && std::string(key) != "cmp.expand") continue;
        // A button is drawn only if it lies within 10 points above and below the track: for a
        // track from 100 to 132 it must fit between 90 and 142. A frame placed elsewhere is
        // skipped.
        if (!(B->minY() >= T->minY() - 10 && B->maxY() <= T->maxY() + 10)) continue;
        platform::Path oval;
        oval.addEllipse(*B);
        context.fill(oval, platform::Color::grey(1, 0.1));
        if (cmpPressed == key) fillCapsule(context, *B, platform::Color::grey(1, 0.12));
        CompanionKit::cmpDrawSymbol(context, symbol, *B, 11.5, platform::FontWeight::semibold, platform::Color::grey(1, 0.62));
    }
}

} // namespace notch
