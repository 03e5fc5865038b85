/*
 * Lays out the hint, listening and thinking states, each setting the bar, its corner radii and the
 * control frames on the given layout. Controls are placed from the bar or the notch, and widths
 * grow by the same amount on both sides of the notch. Thinking works in two passes: the first sets
 * a bar for the working row alone, and thinkingQueue then replaces that bar and moves the row when
 * there are queued lines to show. The thinking bar's extension is kept between calls.
 */
#include "notch-surface/layout/LayoutContext.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/layout/WorkingLabel.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/QueuedLine.h"

#include <algorithm>
#include <cmath>

namespace notch::LayoutEngine {
namespace {

using platform::FontWeight;
using platform::Rect;

// Thinking with queued lines: taken lines above the working row, waiting lines below.
void thinkingQueue(Layout& layout, const LayoutContext& c, double widest, double x0, double logoInset, double gap, double textW) {
    auto [taken, waiting] =
        QueuedLine::split(c.payload.is_object() && c.payload.contains("queued") ? c.payload["queued"] : platform::Json::array());
    if (taken.empty() && waiting.empty()) return;
    // At least as wide as the bar already set, so layoutThinking has to set it before calling
    // here.
    double queueW = std::max(std::min(widest, c.panelW), layout.bar.width);
    double qx = c.notch.midX() - queueW / 2;
    double contentX = qx + 18, contentW = std::max(queueW - 36, 40.0);
    platform::Font font = TypoSpec::from(c.payload, c.tokens).user;
    auto pres = labInteger(c.payload, "_pres");
    int presence = pres ? static_cast<int>(std::clamp<long long>(*pres, -1000, 1000)) : BubblePresence::shipped(c.tokens.design);
    // Top of the working row, 34 points high. It moves down only when taken lines are placed above
    // it.
    double y = c.nH;
    std::optional<double> bottom;
    bool added = false;
    if (!taken.empty()) {
        double top = c.nH + 8;
        // Holds back the working row, 10 points of pad and, if lines wait below, 68 more for them.
        // If maxBarH were 400 and nH 32, taken lines would get 316, or 248 with lines waiting; the
        // floor is 60.
        double maxH = std::max(maxBarH - top - 34 - 10 - (waiting.empty() ? 0 : 68), 60.0);
        auto stack =
            queuedStack(taken, contentX, contentW, top, maxH, font, presence, c.tokens, 0, "takenOverflow", liveUserCapH(font));
        if (stack.height > 0) {
            layout.controls.insert(stack.frames.begin(), stack.frames.end());
            added = added || !stack.frames.empty();
            layout.takenOverflow = stack.overflow;
            y = top + stack.height;
            bottom = y + 34;
        }
    }
    if (!waiting.empty()) {
        double top = y + 34 + 8;
        double maxH = std::max(maxBarH - top - 10, 60.0);
        // Numbering goes on after the taken items, so the two stacks do not share slot keys.
        auto stack = queuedStack(waiting, contentX, contentW, top, maxH, font, presence, c.tokens, static_cast<int>(taken.size()),
                                 "queuedOverflow");
        if (stack.height > 0) {
            layout.controls.insert(stack.frames.begin(), stack.frames.end());
            added = added || !stack.frames.empty();
            layout.queuedOverflow = stack.overflow;
            bottom = top + stack.height + 10;
        }
    }
    // With no frame added, the bar and row from layoutThinking stay as they are.
    if (!added || !bottom) return;
    layout.bar = {qx, 0, queueW, std::min(*bottom, maxBarH)};
    layout.flareR = 10;
    layout.bottomR = 16;
    // Writes over the logo and text frames with the same offsets, measured from y in place of
    // c.nH. With only waiting lines the two are equal and the row stays where it was.
    Rect logo{x0 + logoInset, y + 4, 26, 26};
    layout.controls["logo"] = logo;
    layout.controls["thinkingText"] = {logo.maxX() + gap, y + 7.5, textW + 2, 19};
}

} // namespace

void layoutHint(Layout& layout, const LayoutContext& c) {
    std::string glyph = textIn(c.payload, "hotkeyGlyph");
    // The floor of 10 keeps a slot for the hotkey even when the payload has no glyph.
    double hotW = std::max(std::ceil(TextMeasure::width(glyph, c.tokens.uiFont(12.5, FontWeight::medium))), 10.0);
    double nameW = std::ceil(TextMeasure::width("Vesk", c.tokens.uiFont(14, FontWeight::semibold)));
    // Both sides grow alike, so the needier one decides. A name of 34 and a hotkey of 10 need 98
    // and 66, which gives 98.
    double need = std::max(nameW + 44 + 20, hotW + 18 + 38);
    double ext = c.symExt(need);
    Rect bar = c.centredBar(2 * ext + c.nW, std::min(c.nH, maxBarH));
    layout.bar = bar;
    layout.flareR = 6;
    layout.bottomR = 10;
    layout.controls["hintName"] = {bar.minX() + 16 + 20 + 8, (c.nH - 17) / 2, nameW + 2, 17};
    layout.controls["hintHotkey"] = {bar.maxX() - 38 - hotW - 2, (c.nH - 16) / 2, hotW + 2, 16};
    layout.controls["hintClose"] = {bar.maxX() - restCloseEdge - restCloseSide, (c.nH - restCloseSide) / 2, restCloseSide,
                                    restCloseSide};
    layout.controls["hint"] = bar;
}

void layoutListening(Layout& layout, const LayoutContext& c) {
    double barH = std::min(c.nH + 34, maxBarH);
    double rowMid = c.nH + 0.42 * 34;
    bool classic = c.tokens.design == SurfaceDesign::classic;
    // The controls' full width: 18 + 12 + 118 + 12 + 18 is 178, and 170 + 14 + 22 is 206. The
    // offsets 89 and 103 below are half of these and centre the row, so they must change together.
    double span = classic ? 178 : 206;
    double ext = c.symExt(std::max((span - c.nW) / 2 + 26, 22.0));
    Rect bar = c.centredBar(2 * ext + c.nW, barH);
    layout.bar = bar;
    layout.flareR = 10;
    layout.bottomR = 16;
    double cx = bar.midX();
    if (classic) {
        Rect cancel{cx - 89, rowMid - 9, 18, 18};
        Rect wave{cancel.maxX() + 12, rowMid - 8, 118, 16};
        layout.controls["cancel"] = cancel;
        layout.controls["wave"] = wave;
        layout.controls["confirm"] = {wave.maxX() + 12, rowMid - 9, 18, 18};
        return;
    }
    Rect wave{cx - 103, rowMid - 13, 170, 26};
    layout.controls["wave"] = wave;
    layout.controls["confirm"] = {wave.maxX() + 14, rowMid - 11, 22, 22};
}

void layoutThinking(Layout& layout, const LayoutContext& c) {
    bool logoGlyph = c.tokens.workingGlyph == WorkingGlyph::corvane;
    platform::Font font = workingLabelFont(c.tokens);
    double logoInset = logoGlyph ? 4 : 0;
    double gap = logoGlyph ? 4 : 8;
    // The smaller room beside the notch, 12 points short of the window's edge, since the bar
    // widens equally both ways.
    double side = std::max(std::min(c.notch.minX() - 12, c.windowW - c.notch.maxX() - 12), 0.0);
    double widest = 2 * side + c.nW;
    // `line` is a reference, so the fallback has to be an object that outlives the expression.
    static const platform::Json missing;
    const platform::Json& line = c.payload.is_object() && c.payload.contains("workingLine") ? c.payload["workingLine"] : missing;
    // The label gets what the widest bar leaves after 24 points of padding, the logo's 26 and the
    // gap.
    std::string label = workingLabel(line, c.tokens, std::min(std::max(widest - 24 - 26 - gap, 40.0), workingLabelMaxW));
    double textW = std::ceil(TextMeasure::width(label, font));
    double contentW = gap + 26 + textW;
    // With a gap of 8, a text of 200 and a notch of 180, the content is 234 and the extension 39.
    // Short labels still get 28 unless `side` is less.
    double ext = std::min(side, std::max(std::ceil((contentW + 24 - c.nW) / 2), 28.0));
    // Within one thinking period the bar only grows.
    ext = std::min(side, std::max(ext, workingIslandExt()));
    // Kept for the next call: after 39, a label needing only 28 still gets 39. `side` is applied
    // last, so a narrower window can still shrink it.
    workingIslandExt() = ext;
    layout.bar = {c.notch.minX() - ext, 0, 2 * ext + c.nW, c.nH + 34};
    layout.flareR = 10;
    layout.bottomR = 16;
    double x0 = c.notch.midX() - contentW / 2;
    Rect logo{x0 + logoInset, c.nH + 4, 26, 26};
    layout.controls["logo"] = logo;
    layout.controls["thinkingText"] = {logo.maxX() + gap, c.nH + 7.5, textW + 2, 19};
    // Must come last, because it reads the bar set above and overwrites the logo and text frames.
    thinkingQueue(layout, c, widest, x0, logoInset, gap, textW);
}

} // namespace notch::LayoutEngine
