/*
 * Turns a fitted plan into frames with one vertical cursor that starts at the reply's bottom and
 * runs down through receipt, chips, draft card, waiting lines, context and compose row. Helpers
 * that place a block of the column take the cursor and give it back moved past what they placed,
 * or unchanged when the block is left out. The bar's height comes from where the cursor ends. The
 * gaps added on the way are the ones ReplyStack::stackSum counted while fitting, so a gap changed
 * here has to change there too.
 */
#include "notch-surface/layout/ReplyPlan.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/wire/ComposeField.h"
#include "notch-surface/wire/EscHint.h"
#include "notch-surface/wire/EscKeycap.h"
#include "notch-surface/wire/LabKeys.h"

#include <algorithm>
#include <cmath>

namespace notch::LayoutEngine {
namespace {

using platform::FontWeight;
using platform::Rect;

// Rounds the kerned width up to a whole point and adds 4 points of slack: 41.2 gives 46.
double labelWidth(const std::string& text, const platform::Font& font, double kern = 0) {
    return std::ceil(TextMeasure::kernedWidth(text, font, kern)) + 4;
}

// The escape hint looks chosen by the lab; each keeps its right edge at the bar's
// inner right and is dropped when it would reach the notch.
Frames escLook(int look, const LayoutContext& c, double right) {
    Frames frames;
    const Tokens& t = c.tokens;
    double nH = c.nH;
    if (look == 2) {
        double lw = labelWidth(EscHint::tail(t), t.uiFont(10.5));
        frames["escLabel"] = {right - lw, (nH - 13) / 2, lw, 13};
        // Built leftwards from the right edge: with right at 400 and a label 60 wide, the label
        // starts at 340 and the 30 point chip at 305, leaving 5 between them.
        frames["escChip"] = {right - lw - 5 - 30, (nH - 16) / 2, 30, 16};
    } else if (look == 3) {
        double lw = labelWidth(EscHint::full(t), t.uiFont(11));
        frames["escLabel"] = {right - lw, (nH - 14) / 2, lw, 14};
    } else {
        bool classic = look == 4;
        double lw = labelWidth(classic ? EscHint::tail(t) : std::string("close"), t.uiFont(11));
        double kw = classic ? labelWidth(EscHint::key(t), t.uiFont(11, FontWeight::semibold), EscHint::keyKern)
                            : labelWidth("\u238B", platform::Font::system(12.5));
        double kh = classic ? 14 : 16;
        frames["escLabel"] = {right - lw, (nH - 14) / 2, lw, 14};
        frames["escKey"] = {right - lw - 5 - kw, (nH - kh) / 2, kw, kh};
    }
    double leftmost = right;
    for (const auto& [key, rect] : frames) leftmost = std::min(leftmost, rect.minX());
    // The leftmost frame must lie more than 10 points past the notch's right edge. With that edge
    // at 300, a key starting at 310 drops label and key together, so neither is shown alone.
    if (!(leftmost > c.notch.maxX() + 10)) frames.clear();
    return frames;
}

// The escape keycap or hint; answers the width of the footer hint left of the
// compose field ("_esc" 1), else 0.
double placeEscape(Layout& layout, const LayoutContext& c, const ReplyPlan& p) {
    auto esc = labNumber(c.payload, "_esc");
    // Values above 5 take the keycap frames. Without a value, the keycap is placed only when
    // c.drawn is unset.
    if (!esc || *esc > 5) {
        if (esc || !c.drawn) {
            // The cap at 1000 comes before the cast, so a huge payload number still converts to an
            // int.
            int mode = esc ? static_cast<int>(std::min(*esc, 1000.0)) : EscKeycap::shipped(c.tokens.design);
            for (auto& [key, rect] : escKeycapFrames(mode, p.x0, p.barW, 18, c.notch, c.nH, c.tokens))
                layout.controls[key] = rect;
        }
        return 0;
    }
    // The footer hint sits in the compose row, so without that row it takes no width. Its frame is
    // placed later by placeCompose.
    if (*esc == 1) return p.stack.composeShown ? labelWidth(EscHint::full(c.tokens), c.tokens.uiFont(10.5)) : 0;
    // Other values that get this far, such as 0 or 2.5, match nothing and leave the bar without an
    // escape hint.
    if (*esc == 2 || *esc == 3 || *esc == 4 || *esc == 5)
        for (auto& [key, rect] : escLook(static_cast<int>(*esc), c, p.x0 + p.barW - 18)) layout.controls[key] = rect;
    return 0;
}

// Returns the row's bottom without the bottom pad, which placeReply adds once for the whole
// column.
double placeCompose(Layout& layout, const LayoutContext& c, const ReplyPlan& p, double y, double footerW) {
    const ReplyStack& s = p.stack;
    y += s.composeGap;
    auto [field, submit] = composeRowFrames(p.left, p.width, y, s.composeH, p.compose.rows, footerW, s.entryStyle);
    layout.controls["typeSubmit"] = submit;
    if (ComposeField::offersMic(c.payload, s.entryStyle)) layout.controls["typeMic"] = ComposeField::micSlot(submit);
    if (footerW > 0) layout.controls["escFooter"] = {p.left, y + (s.composeH - 13) / 2, footerW, 13};
    layout.controls["typeField"] = field;
    if (s.entryStyle == 12 || s.entryStyle == 13) {
        std::string hint = s.entryStyle == 12 ? "· esc to clear" : "(esc to clear)";
        double hw = std::ceil(TextMeasure::width(hint, c.tokens.uiFont(12.5)));
        // The hint ends 12 points before the field's right edge but never starts left of the field
        // or grows wider than it. In a field from 0 to 300 a hint of 80 starts at 208; in one from
        // 0 to 100 a hint of 120 starts at 0 and is cut to 100.
        layout.controls["typeHint"] = {std::max(field.minX(), field.maxX() - 12 - hw), y + (s.composeH - 15) / 2,
                                       std::min(hw, field.width), 15};
    }
    return y + s.composeH;
}

// Thread mode places nothing here, because placeThread sets out its rows at the end of placeReply.
void placeReplyBody(Layout& layout, const ReplyPlan& p) {
    const ReplyStack& s = p.stack;
    double L = p.left, W = p.width, T = s.top, R = s.reply;
    if (s.threadMode) return;
    layout.controls["replyBody"] = {L, T, W, R};
    // Half a point of tolerance keeps rounding from turning scrolling on: 199.6 shown of 200 does
    // not scroll, 199 of 200 does.
    layout.replyNeedsScroll = R + 0.5 < s.fullReply;
    if (!p.pending || !p.replyText.empty()) return;
    // A body shorter than 24 points shrinks the pending row, and the orb with it, so the orb stays
    // inside the body.
    double pending = std::min(R, 24.0);
    double orb = std::min(pending, pendingOrbSize);
    layout.controls["pendingOrb"] = {L, T + (pending - orb) / 2, orb, orb};
    double lineX = L + orb + workingLineGap;
    if (L + W - lineX >= workingLineMinW)
        layout.controls["workingLine"] = {lineX, T + (pending - workingLineH) / 2, L + W - lineX, workingLineH};
}

double placeWaiting(Layout& layout, const LayoutContext& c, const ReplyPlan& p, double y) {
    const ReplyStack& s = p.stack;
    if (!s.waitingShown || !(s.waitingH > 0)) return y;
    double top = y + s.waitingGap;
    // Slot numbers go on after the taken items: with two taken, the first waiting line is
    // "queued2".
    auto stack = queuedStack(p.waiting, p.left, p.width, top, s.waitingH, p.typo.user, p.presence, c.tokens,
                             static_cast<int>(p.taken.size()), "queuedOverflow");
    // An empty stack gives back the old y, so its gap is not added either.
    if (!(stack.height > 0)) return y;
    layout.controls.insert(stack.frames.begin(), stack.frames.end());
    layout.queuedOverflow = stack.overflow;
    return top + stack.height;
}

double placeContext(Layout& layout, const LayoutContext& c, const ReplyPlan& p, double y) {
    const ReplyStack& s = p.stack;
    if (!s.contextShown) return y;
    double composeRoom = s.composeShown ? s.composeH + s.composeGap : 0;
    // Room is worked out again from the real cursor, with the compose row's share held back. With
    // a screen cap of 500, y at 400, pad 12, gap 10 and a compose row of 54 plus 10, 14 points are
    // left, even if contextH asks for 60.
    double avail = std::min(std::max(s.screenCap - y - s.bottomPad - s.contextGap - composeRoom, 0.0), s.contextH);
    if (!(avail > 0)) return y;
    double shown = addNotifContextStack(p.contextItems, layout, p.left, p.width, y + s.contextGap, avail, c.tokens.uiFont(12.5));
    return y + s.contextGap + shown;
}

} // namespace

void placeReply(Layout& layout, const LayoutContext& c, const ReplyPlan& p) {
    const ReplyStack& s = p.stack;
    layout.draftPreviewNeedsScroll = s.previewNeedsScroll;
    placeReplyBody(layout, p);
    double y = s.top + s.reply;
    if (s.receiptShown) {
        y += s.receiptGap;
        layout.controls["receipt"] = {p.left, y, p.width, s.receiptH};
        y += s.receiptH;
    }
    if (s.chipsShown) {
        y += 10;
        for (auto& [key, rect] : chipRowFrames(p.chips, p.left, p.width, y, c.tokens)) layout.controls[key] = rect;
        y += chipRowH;
    }
    if (p.draft) {
        y += s.draftGap;
        placeDraftCard(layout, p, y);
        y += s.cardH();
    }
    // Has to run before placeCompose, which moves the field right by this width.
    double footerW = placeEscape(layout, c, p);
    y = placeWaiting(layout, c, p, y);
    y = placeContext(layout, c, p, y);
    if (s.composeShown) y = placeCompose(layout, c, p, y, footerW);
    layout.bar = {p.x0, 0, p.barW, std::min(y + s.bottomPad, s.screenCap)};
    layout.flareR = 10;
    layout.bottomR = 16;
    if (c.drawn == CompanionDrawn::panel && !p.draft) {
        // Reads layout.bar, so the bar must be set first. The switch follows the column by 4
        // points but starts no lower than 40 above the bar's bottom, which matters when the screen
        // cap cut the bar.
        layout.controls["cmp.switch"] = {p.x0 + 10, std::min(y + 4, layout.bar.maxY() - 40), std::max(p.barW - 20, 0.0),
                                         cmpSwitchRowH};
        layout.bottomR = 22;
    }
    if (s.threadMode) placeThread(layout, p);
}

} // namespace notch::LayoutEngine
