/*
 * Lays out the companion around the notch: a face square to its left and, depending on the drawn
 * mode, a widened panel, a push-to-talk row, a live call panel or an ear with text and tabs.
 * companion() works out the shared measurements once, clears earlier controls unless the mode is
 * panel, and hands over to one function per mode. Two keys in layout.controls, "cmp.switch" and
 * "cmp.lswitch", carry row frames from an earlier step to a final pass that fills them with tabs.
 * The caption functions at the end estimate line counts and trim text to its newest words.
 */
#include "notch-surface/layout/CompanionLayout.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/TextMeasure.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace notch::LayoutEngine {
namespace {

using platform::FontWeight;
using platform::Rect;

// Measurements companion() derives once for all modes. An empty reach means nothing limits the ear
// on the left; otherwise the ear keeps cmpMenuGap to the right of that x. The room is how far a
// bar may extend on either side of the notch.
struct Common {
    Rect face;
    std::optional<double> reach;
    double room = 0;
};

// Replaces the whole map, so frames left by another state cannot linger. Panel mode skips this
// because it adds to controls that are already laid out.
void keepOnlyNotch(Layout& layout) { layout.controls = {{"notch", layout.notch}}; }

// Widens an existing bar until it reaches 12 past the face's left edge, by the same amount on both
// sides so that it stays centred. With the bar at 200 and the face at 190 the need is 22; if the
// tighter side has only 10 left, both sides grow by 10.
void panel(Layout& layout, const Common& k) {
    layout.controls["cmp.face"] = k.face;
    double need = layout.bar.minX() - (k.face.minX() - 12);
    if (!(need > 0)) return;
    const Rect& n = layout.notch;
    double available = std::min(n.maxX() + k.room - layout.bar.maxX(), layout.bar.minX() - (n.minX() - k.room));
    double grow = std::max(0.0, std::min(available, need));
    layout.bar = {layout.bar.x - grow, layout.bar.y, layout.bar.width + 2 * grow, layout.bar.height};
}

void pushToTalk(Layout& layout, const Common& k) {
    const Rect& n = layout.notch;
    double w = std::min(n.width + 2 * k.room, cmpPttW);
    Rect bar{n.midX() - w / 2, 0, w, std::min(n.height + cmpRowH, maxBarH)};
    layout.bar = bar;
    layout.flareR = 10;
    layout.bottomR = 22;
    layout.controls["cmp.face"] = k.face;
    // Placed from the right edge inwards: send, cancel 36 to its left, then the wave with a gap of
    // 8. The words take what is left and may shrink to 0.
    Rect send{bar.maxX() - 38, n.height + 9, cmpRowBtn, cmpRowBtn};
    Rect x = send.offsetBy(-36, 0);
    Rect wave{x.minX() - 38, n.height + 13, 30, 22};
    layout.controls["cmp.ptt.send"] = send;
    layout.controls["cmp.ptt.x"] = x;
    layout.controls["wave"] = wave;
    layout.controls["cmp.ptt.words"] = {bar.minX() + 16, n.height + 13, std::max(wave.minX() - 8 - (bar.minX() + 16), 0.0), 22};
}

// Advances y by cmpCardGap plus the card height, the same sum liveCall uses for the bar height. A
// change to one has to be made in the other, or the cards and the bar drift apart.
void liveCards(Layout& layout, const CompanionView& cv, const Rect& bar, double& y, const Tokens& tokens) {
    for (std::size_t i = 0; i < cv.liveCards.size(); ++i) {
        const auto& card = cv.liveCards[i];
        bool sub = !card.sub.empty();
        double h = sub ? cmpCardSubH : cmpCardH;
        std::string key = "cmp.card." + std::to_string(i);
        Rect r{bar.minX() + 8, y + cmpCardGap, bar.width - 16, h};
        layout.controls[key] = r;
        Rect icon{r.minX() + 8, r.midY() - 15, cmpCardTile, cmpCardTile};
        layout.controls[key + ".icon"] = icon;
        double end = r.maxX() - 12;
        if (!card.action.empty()) {
            // The action grows with its label up to 120, and the title then ends 10 before it.
            // With no action the title runs to 12 from the card's edge.
            double a = std::min(cmpTextW(card.action, cmpCardActFont(tokens)) + 26, 120.0);
            Rect act{r.maxX() - 8 - a, r.midY() - 14, a, cmpCardActH};
            layout.controls[key + ".act"] = act;
            end = act.minX() - 10;
        }
        double start = icon.maxX() + 11, width = std::max(end - start, 0.0);
        if (sub) {
            layout.controls[key + ".title"] = {start, r.minY() + 8, width, 20};
            layout.controls[key + ".sub"] = {start, r.minY() + 28, width, 18};
        } else {
            layout.controls[key + ".title"] = {start, r.minY() + 12, width, 20};
        }
        y += h + cmpCardGap;
    }
}

// Adds up the heights of all blocks first to size the bar, then walks y through them in order:
// call row, typing row, switch, caption, cards. A new block needs both its share of the sum and
// its step in the walk.
void liveCall(Layout& layout, const Common& k, const std::optional<CompanionView>& view, const Tokens& tokens) {
    const Rect& n = layout.notch;
    // Typing brings the switch with it, so it also selects the wider cap and adds the switch
    // height.
    bool switchShown = view && (view->liveSwitch || view->liveTyping);
    bool typing = view && view->liveTyping;
    double cap = switchShown ? cmpLiveWideW : cmpLiveW;
    double w = std::min(n.width + 2 * k.room, cap);
    // Measured at w - 36, the same width the caption frame gets below; a different width here
    // could reserve the wrong number of lines.
    int lines = view ? cmpCaptionLines(view->liveCaption, w - 36, tokens) : 0;
    double captionBlock = lines > 0 ? cmpCaptionLineH * lines + 10 : 0;
    double cards = 0;
    if (view)
        for (const auto& card : view->liveCards) cards += cmpCardGap + (card.sub.empty() ? cmpCardH : cmpCardSubH);
    double height = (switchShown ? cmpLiveSwitchH : 0) + n.height + cmpLiveRowH + (typing ? cmpLiveTypeH : 0) + cards +
                    captionBlock + (cards + captionBlock > 0 ? cmpLiveFoot : 0);
    Rect bar{n.midX() - w / 2, 0, w, std::min(height, maxBarH)};
    layout.bar = bar;
    layout.flareR = 10;
    layout.bottomR = 22;
    layout.controls["cmp.face"] = k.face;
    Rect capRow{bar.minX() + 8, n.height + 6, bar.width - 16, cmpCapH};
    layout.controls["cmp.live.cap"] = capRow;
    Rect end{capRow.maxX() - 39, capRow.midY() - 17, cmpLiveBtn, cmpLiveBtn};
    Rect mute = end.offsetBy(-39, 0), type = mute.offsetBy(-39, 0);
    layout.controls["cmp.live.end"] = end;
    layout.controls["cmp.live.mute"] = mute;
    layout.controls["cmp.live.type"] = type;
    Rect label{capRow.minX() + 14, capRow.midY() - 16, 82, 32};
    layout.controls["cmp.live.label"] = label;
    // The bars take the space between the label and the type button, up to 30. A gap of 20 gives
    // 20, and overlapping neighbours give 0 instead of a negative width.
    double barsW = std::clamp(type.minX() - 6 - (label.maxX() + 2), 0.0, 30.0);
    layout.controls["cmp.live.bars"] = {label.maxX() + 2, capRow.midY() - 11, barsW, 22};
    layout.controls["cmp.earR"] = {n.maxX() + 12, (n.height - 16) / 2, 52, 16};
    double y = n.height + cmpLiveRowH;
    if (typing) {
        Rect row{bar.minX() + 8, y + 4, bar.width - 16, 42};
        Rect send{row.maxX() - 37, row.midY() - 16, 32, 32};
        layout.controls["cmp.live.row"] = row;
        layout.controls["cmp.live.send"] = send;
        layout.controls["cmp.live.field"] = {row.minX() + 14, row.midY() - 11,
                                             std::max(send.minX() - 8 - (row.minX() + 14), 40.0), 22};
        y += cmpLiveTypeH;
    }
    if (switchShown) {
        // Only the row is set here; companion() later sees this key and has liveSwitch split it
        // into tabs.
        layout.controls["cmp.lswitch"] = {bar.minX() + 10, y, bar.width - 20, cmpLiveSwitchH};
        y += cmpLiveSwitchH;
    }
    if (lines > 0) {
        layout.controls["cmp.live.caption"] = {bar.minX() + 18, y + 6, bar.width - 36, cmpCaptionLineH * lines};
        y += captionBlock;
    }
    if (view) liveCards(layout, *view, bar, y, tokens);
}

void firstRun(Layout& layout, const Rect& bar, const Tokens& tokens) {
    const Rect& n = layout.notch;
    Rect first{bar.minX() + 12, n.height + 10, bar.width - 24, 240};
    layout.controls["cmp.first"] = first;
    layout.controls["cmp.first.face"] = {first.minX() + 2, first.minY() + 4, 52, 52};
    layout.controls["cmp.first.title"] = {first.minX() + 66, first.minY() + 8, first.width - 66, 26};
    layout.controls["cmp.first.sub"] = {first.minX() + 66, first.minY() + 36, first.width - 66, 16};
    // Rows are 38 high at a pitch of 42. The last one ends 190 below the block's top, leaving 10
    // before the button at 200.
    for (int i = 0; i < 3; ++i)
        layout.controls["cmp.first.row." + std::to_string(i)] = {first.minX(), first.minY() + 68 + 42.0 * i, first.width, 38};
    double b = cmpTextW(tokens.str("cmp.gotIt", "Got it"), tokens.uiFont(13, FontWeight::semibold)) + 28;
    layout.controls["cmp.first.ok"] = {first.maxX() - b, first.minY() + 200, b, 32};
}

// Works in three steps: choose the text width, derive the shape the content wants, then fit the
// bar between the menu reach and the window. Text is placed only after the bar is final, since the
// last step can take away its space.
void ear(Layout& layout, CompanionDrawn drawn, const Common& k, const std::optional<CompanionView>& view, SurfaceState state,
         const Tokens& tokens, bool isVirtual) {
    const Rect& n = layout.notch;
    const Rect& face = k.face;
    auto [text, isLine] = cmpEarText(drawn, view, state, tokens);
    double earW =
        text.empty()
            ? 0
            : std::min(cmpTextW(text, tokens.uiFont(13, isLine ? FontWeight::medium : FontWeight::semibold)) + 3, cmpEarTextMax);
    if (k.reach) {
        double available = face.minX() - cmpTextGap - cmpEarLead - (*k.reach + cmpMenuGap);
        // Text is trimmed to the space the menu leaves, but below cmpEarTextMin it is dropped
        // entirely instead of being shown as a stub.
        earW = available >= cmpEarTextMin ? std::min(available, earW) : 0;
    }
    double lead = earW > 0 ? earW + 19 : cmpEarLead;
    double shapeW = n.width + face.width + lead + 6;
    double shapeH = n.height;
    bool first = view && view->firstRunStep >= 0;
    bool tools = false;
    std::vector<CmpTab> tabs;
    double tabsW = 0;
    // First run comes before hover: its steps replace the tabs and the tip, and the share block is
    // given no view either.
    if (first) {
        shapeW = std::max(cmpFirstW + 24, shapeW);
        shapeH = n.height + cmpFirstH;
    } else if (drawn == CompanionDrawn::hover) {
        tools = true;
        tabs = cmpTabs(tokens);
        for (const auto& tab : tabs) tabsW += tab.width;
        // The guard matters because size() is unsigned: with no tabs, size() - 1 would wrap round
        // to a huge gap.
        if (!tabs.empty()) tabsW += cmpTabGap * double(tabs.size() - 1);
        shapeW = std::max(shapeW, tabsW + 24);
        shapeH = n.height + cmpToolsRowH;
        if (view && view->tip) {
            shapeW = std::max(shapeW, cmpTipWidth(view, tokens) + 32);
            shapeH += cmpTipH;
        }
    }
    double shareMax =
        k.reach ? n.maxX() - std::min(face.minX() - 12, *k.reach + cmpMenuGap) - 24 : std::numeric_limits<double>::infinity();
    double share = cmpShareGrow(shapeW, shapeH, first ? std::nullopt : view, shareMax, tokens);

    // With a physical notch the bar ends half a point inside the notch's right edge; a virtual one
    // is followed exactly.
    double right = isVirtual ? n.maxX() : n.maxX() - 0.5;
    double w = std::min(right - n.minX() + k.room, shapeW);
    Rect bar{right - w, 0, w, std::min(shapeH, maxBarH)};
    if (k.reach) {
        double limit = std::min(face.minX() - 12, *k.reach + cmpMenuGap);
        if (limit > bar.x) {
            // The bar is pushed right to the limit and keeps its width if there is room past the
            // notch, but always reaches the notch's right edge. With a notch from 500 to 700, room
            // 100 and w = 280, the bar starts at 419.5; a limit of 450 moves it to 450 through
            // 730.
            double width = std::max(std::min(n.maxX() + k.room - limit, w), n.maxX() - 0.5 - limit);
            bar = {limit, 0, width, bar.height};
        }
    }
    layout.bar = bar;
    bool open = tools || first || share > 0;
    layout.flareR = open ? 10 : 6;
    layout.bottomR = open ? 22 : 10;
    layout.controls["cmp.face"] = face;
    layout.controls["cmp.ear"] = {bar.minX(), 0, std::max(n.minX() - bar.minX(), 0.0), n.height};
    // Right-aligned against the face, and cut again to the space between the final bar edge and
    // the face, because the limit above may have moved that edge.
    double shown = std::max(std::min(face.minX() - cmpTextGap - (bar.minX() + 6), earW), 0.0);
    if (shown > 0) layout.controls["cmp.earText"] = {face.minX() - cmpTextGap - shown, (n.height - 18) / 2, shown, 18};
    if (share > 0 && view) cmpPlaceShare(layout, bar, n.height, *view, shareMax, isVirtual, tokens);
    if (tools) {
        double x = bar.midX() - tabsW / 2;
        // The share block sits between the notch row and the tabs, so its height is added here and
        // again for the tip.
        double y = n.height + share + 8;
        for (const auto& tab : tabs) {
            layout.controls["cmp.tab." + tab.key] = {x, y, tab.width, cmpTabH};
            x += tab.width + cmpTabGap;
        }
        if (view && view->tip) layout.controls["cmp.tip"] = {bar.minX() + 14, n.height + share + 46, bar.width - 28, 38};
    }
    if (first) firstRun(layout, bar, tokens);
}

// Expects "cmp.lswitch" to exist, which companion() checks first; operator[] would otherwise
// insert an empty frame. The row is copied, so later insertions cannot affect it. The expand
// button appears only if more than 8 remains between it and the segment.
void liveSwitch(Layout& layout, const Tokens& tokens) {
    Rect row = layout.controls["cmp.lswitch"];
    auto tabs = cmpTabs(tokens, "", true);
    double sum = 0;
    for (const auto& tab : tabs) sum += tab.width;
    Rect seg{row.minX(), row.midY() - 17, sum + 6, cmpSegH};
    layout.controls["cmp.lsw.seg"] = seg;
    double x = seg.minX() + 3;
    for (const auto& tab : tabs) {
        layout.controls["cmp.lsw." + tab.key] = {x, seg.minY() + 3, tab.width, 28};
        x += tab.width;
    }
    if (row.maxX() - 28 > seg.maxX() + 8) layout.controls["cmp.expand"] = {row.maxX() - 28, row.midY() - 14, 28, 28};
}

} // namespace

// Follows the notch height less 8, within 16 and cmpFaceMax: a notch 20 high gives the minimum of
// 16, not 12.
double cmpFaceSide(double notchH) { return std::clamp(notchH - 8, 16.0, cmpFaceMax); }

Rect cmpFaceRect(const Rect& notch) {
    double side = cmpFaceSide(notch.height);
    return {notch.minX() - cmpFaceGap - side, (notch.height - side) / 2, side, side};
}

void companion(Layout& layout, CompanionDrawn drawn, const std::optional<CompanionView>& view, SurfaceState state,
               const platform::Json&, const Tokens& tokens, bool isVirtual, std::optional<double> menuReach,
               bool menuReachUnknown) {
    layout.companion = drawn;
    Common k;
    k.face = cmpFaceRect(layout.notch);
    // An unread reach counts as one that squeezes the ear to nothing.
    if (!menuReach && menuReachUnknown)
        k.reach = k.face.minX() - cmpEarLead - cmpMenuGap;
    else
        k.reach = menuReach;
    const Rect& n = layout.notch;
    // The tighter side decides, less a margin of 14, so a bar can grow equally both ways. With a
    // window of 1000 and a notch from 500 to 700 the sides leave 286 and 486, so the room is 286.
    k.room = std::max(std::min(layout.windowSize.width - n.maxX() - 14, n.minX() - 14), 0.0);
    if (drawn != CompanionDrawn::panel) keepOnlyNotch(layout);

    switch (drawn) {
    case CompanionDrawn::hidden: layout.controls["cmp.face"] = k.face; break;
    case CompanionDrawn::panel: panel(layout, k); break;
    case CompanionDrawn::ptt: pushToTalk(layout, k); break;
    case CompanionDrawn::live: liveCall(layout, k, view, tokens); break;
    case CompanionDrawn::rest:
    case CompanionDrawn::hover:
    case CompanionDrawn::status: ear(layout, drawn, k, view, state, tokens, isVirtual); break;
    }

    // Runs after the mode's layout, because a panel may have been widened by then. In other modes
    // keepOnlyNotch has already removed a "cmp.switch" left by the state's own layout.
    if (auto it = layout.controls.find("cmp.switch"); it != layout.controls.end())
        cmpLayoutSwitch(layout, it->second, "cmp.sw", tokens, view ? view->keyMod : "", true);
    if (layout.controls.count("cmp.lswitch")) liveSwitch(layout, tokens);
}

// At its call in companion(), row refers to an entry of layout.controls while new keys are being
// inserted, so the container must keep references valid on insertion. The "cmp.collapse" and
// "cmp.expand" keys ignore the prefix, so a second row would overwrite them.
void cmpLayoutSwitch(Layout& layout, const Rect& row, const std::string& prefix, const Tokens& tokens, const std::string& mod,
                     bool collapse) {
    auto tabs = cmpTabs(tokens, mod, true);
    double sum = 0;
    for (const auto& tab : tabs) sum += tab.width;
    Rect seg{row.minX(), row.midY() - 17, sum + 6, cmpSegH};
    layout.controls[prefix + ".seg"] = seg;
    double x = seg.minX() + 3;
    for (const auto& tab : tabs) {
        layout.controls[prefix + "." + tab.key] = {x, seg.minY() + 3, tab.width, 28};
        x += tab.width;
    }
    double x2 = row.maxX() - 28;
    if (collapse) {
        layout.controls["cmp.collapse"] = {x2, row.midY() - 14, 28, 28};
        // Moves expand past the 28 wide collapse button and a gap of 8. With the row ending at
        // 400, collapse starts at 372 and expand at 336, shown only if the segment ends before
        // 328.
        x2 -= 36;
    }
    if (x2 > seg.maxX() + 8) layout.controls["cmp.expand"] = {x2, row.midY() - 14, 28, 28};
}

// Never reports more than two lines, however long the caption; cmpCaptionShown trims the text with
// the same limit in mind.
int cmpCaptionLines(const std::string& caption, double width, const Tokens& tokens) {
    if (caption.empty()) return 0;
    return width >= cmpTextW(caption, cmpCaptionFont(tokens)) ? 1 : 2;
}

namespace {

// The fewest oldest words a cut caption can drop and still fit two lines, found
// from the newest words back so the cut stays linear in the caption's length.
// Two lines hold at most two widths of the words' ink, or one width beside a
// character wider than a line, which a line then holds alone: never the first,
// which is the "…", so only the newest word's. A word's ink differs from its
// part of a line by rounding and kerning at most, which the slack covers;
// fewer drops would leave more ink than that, so they are not tried.
std::size_t captionFirstDrop(const std::vector<std::string>& words, const platform::Font& font, double width) {
    double ink = 0, newest = 0;
    for (std::size_t i = words.size(); i-- > 0;) {
        double w = TextMeasure::width(words[i], font);
        if (i + 1 == words.size()) newest = w;
        ink += w;
        double slack = 4 + static_cast<double>(words.size() - i);
        // Word i is the one that overflowed, so words 0 to i go. With five words of 50 and a width
        // of 60, the third from the end brings the ink to 150, above 120 plus a slack of 7, and
        // the 100 without the newest word exceeds 67. The result is 3, which keeps the last two.
        if (ink > 2 * width + slack && ink - newest > width + slack) return i + 1;
    }
    return 0;
}

} // namespace

// Returns the caption unchanged if it fits two lines, otherwise an ellipsis followed by as many of
// the newest words as fit. Width of 20 or less gives an empty string.
std::string cmpCaptionShown(const std::string& caption, double width, const Tokens& tokens) {
    if (caption.empty() || width <= 20) return "";
    platform::Font font = cmpCaptionFont(tokens);
    platform::FontMetrics m = font.metrics();
    // Line height is rounded up and 2 is added, so small measuring differences do not reject text
    // that really takes two lines.
    double twoLines = std::ceil(m.ascender - m.descender + m.leading) * 2 + 2;
    auto fits = [&](const std::string& text) { return TextMeasure::wrappedHeight(text, font, width) <= twoLines; };
    if (fits(caption)) return caption;
    std::vector<std::string> words;
    for (std::size_t i = 0; i <= caption.size();) {
        std::size_t j = caption.find(' ', i);
        if (j == std::string::npos) j = caption.size();
        // Runs of spaces and a trailing space give no empty words, so the joined candidate has
        // single spaces.
        if (j > i) words.push_back(caption.substr(i, j - i));
        i = j + 1;
    }
    // Starts at 1 or later because the whole caption has already failed, and stops while two words
    // remain. For four words the last candidate tried is the ellipsis with words three and four; a
    // lone last word is left to the fallback below.
    for (std::size_t drop = std::max<std::size_t>(captionFirstDrop(words, font, width), 1); drop + 1 < words.size(); ++drop) {
        std::string candidate = "\u2026";
        for (std::size_t w = drop; w < words.size(); ++w) candidate += (w == drop ? "" : " ") + words[w];
        if (fits(candidate)) return candidate;
    }
    if (words.empty()) return "\u2026";
    const std::string& last = words.back();
    std::size_t count = platform::graphemeCount(last);
    // Keeps the last 40 graphemes of the newest word: a word of 55 loses its first 15. Counting
    // graphemes and then taking the prefix's byte size keeps the cut from landing inside a
    // multi-byte character.
    std::size_t skip = count > 40 ? count - 40 : 0;
    return "\u2026" + last.substr(platform::graphemePrefix(last, skip).size());
}

} // namespace notch::LayoutEngine
