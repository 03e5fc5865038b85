/*
 * Computes the frames for the error, notice and notification states, and for a stack of context
 * messages that can be added under a finished bar. The layout functions share one scheme: start
 * just below the notch height, move a running y down past each block, write rectangles into
 * layout.controls under string keys, then set the bar and its corner radii. Bars are centred on
 * the notch, except the sliver, which grows to the right only. Bar heights are capped at maxBarH
 * or the screen share. layoutNotifContext reads the existing layout.bar, so the bar has to be set
 * before it runs.
 */
#include "notch-surface/layout/CardStates.h"

#include "notch-surface/layout/LayoutContext.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/wire/ComposeField.h"
#include "notch-surface/wire/DropCopy.h"
#include "notch-surface/wire/EscKeycap.h"
#include "notch-surface/wire/LabKeys.h"

#include <algorithm>
#include <cmath>

namespace notch::LayoutEngine {
namespace {

using platform::FontWeight;
using platform::Rect;

// An empty message is measured as one space, so it still takes up a line. The bounds go to
// std::clamp, which requires lo <= hi; callers with a variable cap have to guarantee that.
double measuredMessage(const LayoutContext& c, const platform::Font& font, double width, double lo, double hi) {
    std::string message = textIn(c.payload, "message");
    if (message.empty()) message.assign(1, ' ');
    return std::clamp(TextMeasure::wrappedHeight(message, font, width), lo, hi);
}

// Takes y by reference: without chips it stays as it was, otherwise it ends at the bottom of the
// row, 10 plus chipRowH further down. Callers can go on stacking from y in both cases.
void addChips(Layout& layout, const LayoutContext& c, double contentX, double contentW, double& y) {
    auto names = chipNames(c.payload);
    if (names.empty()) return;
    y += 10;
    for (auto& [key, rect] : chipRowFrames(names, contentX, contentW, y, c.tokens)) layout.controls[key] = rect;
    y += chipRowH;
}

// Buttons are placed from the right edge inwards. With the right edge at 400 and btnW at 110,
// settings starts at 290 and retry ends at 280; without settings, retry ends at 400. When either
// one shows, y grows by 34: a gap of 10 and a row of 24.
void errorButtons(Layout& layout, const LayoutContext& c, double contentX, double contentW, double& y) {
    bool retryable = flagIn(c.payload, "retryable");
    bool settings = flagIn(c.payload, "needsAuth") || flagIn(c.payload, "micHelp");
    if (!retryable && !settings) return;
    platform::Font buttonFont = c.tokens.uiFont(12, FontWeight::medium);
    double settingsW = cmpTextW(c.tokens.str("openSettings", "\u2699"), buttonFont) + 28;
    double openingW = TextMeasure::width(c.tokens.str("opening", "Opening\u2026"), buttonFont) + 28;
    // The width covers the idle label, the "opening" label and a floor of 110, so the frame need
    // not change when one label replaces the other.
    double btnW = std::max({settingsW, 110.0, openingW});
    y += 10;
    double right = contentX + contentW;
    if (settings) {
        layout.controls["openSettings"] = {right - btnW, y, btnW, 24};
        right -= btnW + 10;
    }
    if (retryable) {
        double w = TextMeasure::width(c.tokens.str("retry", "\u21BB"), c.tokens.uiFont(12.5, FontWeight::semibold));
        double retryW = std::max(w + 20, 76.0);
        layout.controls["retry"] = {right - retryW, y, retryW, 24};
    }
    y += 24;
}

// Single notification card; the lab's "_join" picks one of the other link rows.
void notifCard(Layout& layout, const LayoutContext& c) {
    // Without a usable "_join" the value is 3, which has no branch of its own and falls through to
    // the full-width button at the end. The values 0 and 2 give a text link, 1 a small button at
    // the right, 4 a button beside the text, and 5 a centred button.
    long long join = labInteger(c.payload, "_join").value_or(3);
    double cardW = 2 * c.symExt(150) + c.nW;
    double x0 = c.notch.midX() - cardW / 2;
    double contentX = x0 + 18, contentW = std::max(cardW - 36, 40.0);
    double y0 = c.nH + 10;
    bool hasLink = !textIn(c.payload, "link").empty();
    std::string meta = textIn(c.payload, "meta");
    // A string "meta" in the payload wins even when it is empty, which hides the line. The lab key
    // is consulted only when "meta" is absent or not a string.
    if (!(c.payload.is_object() && c.payload.contains("meta") && c.payload["meta"].is_string())) {
        if (auto lab = labKey(c.payload, "_meta"); lab && lab->is_string()) meta = lab->get<std::string>();
    }
    bool beside = join == 4;
    double closeRoom = 0;
    // The close control needs more than 48 of content width and gives way to the side button.
    // Where it is shown, the name line loses 26: the 16 wide control and a gap of 10.
    if (contentW > 48 && !beside) {
        layout.controls["notifClose"] = {contentX + contentW - 16, y0 - 0.5, 16, 16};
        closeRoom = 26;
    }
    // The 90 taken from the text is the 72 wide side button plus a gap of 18.
    double textW = beside ? std::max(contentW - 90, 40.0) : contentW;
    Rect who{contentX, y0, beside ? textW : std::max(contentW - closeRoom, 24.0), 15};
    if (join == 5) who = {who.x + 26, who.y, who.width - 52, who.height};
    layout.controls["notifWho"] = who;
    double msgCap = 60;
    // The finite check comes first because std::clamp would hand a NaN straight through. The lower
    // limit of 16 equals the minimum height passed to measuredMessage, which keeps that clamp's
    // bounds in order.
    if (auto cap = labNumber(c.payload, "_msgCap"); cap && std::isfinite(*cap)) msgCap = std::clamp(*cap, 16.0, 200.0);
    double msgSize = (join == 0 || join == 1 || join == 2) ? 13 : 13.5;
    double msgH = measuredMessage(c, c.tokens.uiFont(msgSize), textW, 16, msgCap);
    layout.controls["notifMessage"] = {contentX, y0 + 19, textW, msgH};
    double y = y0 + 19 + msgH;
    // Captures y by reference and moves it only when there is meta text. The branch for "_join" 1
    // does not call it, because there the meta text may sit beside the button.
    auto metaLine = [&] {
        if (meta.empty()) return;
        y += notifMetaGap;
        layout.controls["notifMeta"] = {contentX, y, textW, 14};
        y += 14;
    };
    bool serifLink = labKey(c.payload, "_serifLink").value_or(false) == true;
    if (hasLink && (join == 0 || join == 2)) {
        y += 6;
        double h = serifLink ? 21 : 16;
        double w = contentW;
        // Value 2 sizes the frame to its label, so the rest of the row is not part of the link;
        // value 0 keeps the full content width.
        if (join == 2) {
            platform::Font f = serifLink ? c.tokens.serifFont(15) : c.tokens.uiFont(12);
            w = std::min(TextMeasure::width("Join meeting", f) + 4, contentW);
        }
        layout.controls["notifLink"] = {contentX, y, w, h};
        y += h;
        metaLine();
    } else if (hasLink && join == 1) {
        Rect button{contentX + contentW - 64, y + 10, 64, 30};
        layout.controls["notifJoin"] = button;
        double next = y + 10 + 30;
        if (!meta.empty()) {
            double metaW = TextMeasure::width(meta, c.tokens.uiFont(11.5)) + 6;
            // Meta text stays on the button's row if a gap of 14 remains. With 300 of content the
            // button starts 236 in, so up to 222 fits. Wider text goes 5 below the button, and the
            // extra 19 is that gap plus the 14 high line.
            if (contentX + metaW + 14 <= button.minX()) {
                layout.controls["notifMeta"] = {contentX, y + 18, metaW, 14};
            } else {
                layout.controls["notifMeta"] = {contentX, y + 45, contentW, 14};
                next += 19;
            }
        }
        y = next;
    } else {
        metaLine();
        if (hasLink && beside) {
            long long align = labInteger(c.payload, "_joinAlign").value_or(1);
            // Alignment 0 is top, 2 is bottom, and other values centre the 30 high button on the
            // text block. With y0 = 40 and y = 100 the tops are 40, 70 and 55. The name offset of
            // 19 and the 16 minimum message put y at least 35 below y0, so the centred button
            // cannot rise above y0.
            double top = align == 0 ? y0 : align == 2 ? std::max(y0, y - 30) : y0 + (y - y0 - 30) / 2;
            layout.controls["notifJoin"] = {contentX + contentW - 72, top, 72, 30};
            y = std::max(y, top + 30);
        } else if (hasLink && join == 5) {
            y += 12;
            // At least 120 wide even for a short label, but never wider than the content, which
            // has the last word; the leftover is split evenly on both sides.
            double w = std::min(
                std::max(TextMeasure::width("Join meeting", c.tokens.uiFont(12.5, FontWeight::semibold)) + 48, 120.0), contentW);
            layout.controls["notifJoin"] = {contentX + (contentW - w) / 2, y, w, 30};
            y += 30;
        } else if (hasLink) {
            y += 12;
            layout.controls["notifJoin"] = {contentX, y, contentW, 32};
            y += 32;
        }
    }
    // Only the bar is capped at maxBarH; the control frames above keep their computed positions.
    Rect bar{x0, 0, cardW, std::min(y + 12, maxBarH)};
    layout.bar = bar;
    layout.controls["notif"] = bar.insetBy(2, 2);
    layout.flareR = 10;
    layout.bottomR = 16;
}

// Row frames are relative to the scrolled document and start at 0, 0, while "notifScroll" is the
// viewport in the same space as the bar. Mixing the two would shift rows by rowX and rowsTop.
void notifList(Layout& layout, const LayoutContext& c, const platform::Json& items) {
    double listW = 2 * c.symExt(178) + c.nW;
    double x0 = c.notch.midX() - listW / 2;
    double rowW = std::max(listW - 40, 40.0), rowX = x0 + 20;
    layout.controls["notifHeader"] = {rowX, c.nH + 13, rowW, 18};
    double rowsTop = c.nH + 41;
    double shownH = 22;
    std::size_t n = items.size();
    if (n == 0) {
        layout.controls["notifEmpty"] = {rowX, rowsTop, rowW, 18};
    } else {
        for (std::size_t i = 0; i < n; ++i) layout.notifRows.push_back({0, double(i) * notifRowH, rowW, notifRowH});
        double docH = double(n) * notifRowH;
        layout.notifDocH = docH;
        double capH = std::min(std::floor(maxScreenShare * c.screenH), c.hardCap);
        // The 46 held back is the footer: a gap of 8, the 24 high clear button and 14 below it. At
        // least one row is offered even on a very short screen, and never more than the document
        // needs.
        double avail = std::min(std::max(capH - rowsTop - 46, notifRowH), docH);
        // A list that has to scroll shows whole rows only. If notifRowH were 50 and 180 were
        // available for ten rows, the viewport would be 150. The 0.5 tolerance keeps rounding from
        // turning an exact fit into a scrolling list.
        double viewport = docH <= avail + 0.5 ? avail : std::max(std::floor(avail / notifRowH), 1.0) * notifRowH;
        layout.controls["notifScroll"] = {rowX, rowsTop, rowW, viewport};
        layout.notifNeedsScroll = docH > viewport + 0.5;
        shownH = viewport;
    }
    layout.controls["clearAll"] = {rowX + rowW - 82, rowsTop + shownH + 8, 82, 24};
    layout.bar = {x0, 0, listW, std::min(rowsTop + shownH + 8 + 24 + 14, maxBarH)};
    layout.flareR = 10;
    layout.bottomR = 16;
}

// Starts at the notch's left edge and widens to the right only, at notch height. If sideRoom is
// ample and the window leaves 70 beyond the notch, 56 remains after the margin of 14: a draft
// takes 56 and the plain form its cap of 48. In tight space a draft keeps 40, while the plain form
// may shrink to 0.
void sliver(Layout& layout, const LayoutContext& c, bool draft) {
    double cap = draft ? 96 : 48;
    double room = std::min({c.sideRoom, cap, c.windowW - c.notch.maxX() - 14});
    double sliverW = draft ? std::max(room, 40.0) : std::max(room, 0.0);
    layout.bar = {c.notch.minX(), 0, c.nW + sliverW, c.nH};
    layout.flareR = 6;
    layout.bottomR = 10;
    layout.controls["sliver"] = {c.notch.maxX() + 4, 0, std::max(sliverW - 6, 0.0), c.nH};
}

} // namespace

void layoutError(Layout& layout, const LayoutContext& c) {
    bool typeRow = flagIn(c.payload, "typeRow");
    double barW = 2 * c.symExt(typeRow ? c.wing : 132) + c.nW;
    double x0 = c.notch.midX() - barW / 2;
    double contentX = x0 + 18, contentW = std::max(barW - 36, 40.0);
    double y = c.nH + 10;
    // Measured 24 narrower than the frame it receives, so the height can allow for a wrap that the
    // full width would not need.
    double msgH = measuredMessage(c, c.tokens.uiFont(14), contentW - 24, 18, 72);
    layout.controls["message"] = {contentX, y, contentW, msgH};
    y += msgH;
    addChips(layout, c, contentX, contentW, y);
    errorButtons(layout, c, contentX, contentW, y);
    double bottom = y + 12, extra = 0, fieldH = 0;
    if (typeRow) {
        // From here y marks the top of the compose row and is not moved past it. Both the bar's
        // bottom and the switch position below add the row height to this y.
        auto row = composeRowHeight(c.payload, TypoSpec::from(c.payload, c.tokens), c.tokens);
        y += row.typeStyle == 21 ? 14 : 10;
        auto [field, submit] = composeRowFrames(contentX, contentW, y, row.height, row.rows, 0, row.typeStyle);
        layout.controls["typeField"] = field;
        layout.controls["typeSubmit"] = submit;
        if (ComposeField::offersMic(c.payload, row.typeStyle)) layout.controls["typeMic"] = ComposeField::micSlot(submit);
        fieldH = row.height;
        bottom = y + row.height + (row.typeStyle == 21 ? 18 : 12);
        extra = c.drawn == CompanionDrawn::panel ? cmpSwitchReserve : 0;
    }
    layout.bar = {x0, 0, barW, std::min(bottom + extra, maxBarH)};
    layout.flareR = 10;
    layout.bottomR = 16;
    if (extra > 0) {
        // This key is a hand-over: companion() looks it up later and fills the row with tabs. When
        // the bar was capped, the row is pulled up so that it starts no lower than 40 above the
        // bar's bottom.
        layout.controls["cmp.switch"] = {x0 + 10, std::min(y + fieldH + 4, layout.bar.maxY() - 40), std::max(barW - 20, 0.0),
                                         cmpSwitchRowH};
        layout.bottomR = 22;
    }
    auto esc = labInteger(c.payload, "_esc");
    // A lab key that is not an integer is read as absent, like any mistyped key.
    if ((esc && *esc > 5) || (!esc && !c.drawn)) {
        // Limited to 1000 while still a long long, so a huge value cannot change meaning when
        // narrowed to int.
        int mode = esc && *esc > 5 ? static_cast<int>(std::min<long long>(*esc, 1000)) : EscKeycap::shipped(c.tokens.design);
        for (auto& [key, rect] : escKeycapFrames(mode, x0, barW, 18, c.notch, c.nH, c.tokens)) layout.controls[key] = rect;
    }
}

void layoutNotice(Layout& layout, const LayoutContext& c) {
    bool drops = flagIn(c.payload, "dropActions");
    // Drop actions or chips get the wider bar, 150 instead of 110 requested per side, because they
    // put a row of controls under the message.
    double barW = 2 * c.symExt(drops || !chipNames(c.payload).empty() ? 150 : 110) + c.nW;
    double x0 = c.notch.midX() - barW / 2;
    double contentX = x0 + 18, contentW = std::max(barW - 36, 40.0);
    double y = c.nH + 8;
    double msgH = measuredMessage(c, c.tokens.uiFont(14), contentW, 18, 40);
    double msgW = contentW;
    if (drops && contentW > 48) {
        layout.controls["dropDismiss"] = {contentX + contentW - 16, y + 1, 16, 16};
        msgW = std::max(contentW - 16 - 10, 24.0);
    }
    layout.controls["message"] = {contentX, y, msgW, msgH};
    y += msgH;
    addChips(layout, c, contentX, contentW, y);
    if (drops) {
        y += 12;
        auto frames =
            dropActionFrames(contentX, contentW, y, DropCopy::recordLabel(c.tokens), DropCopy::typeLabel(c.tokens), c.tokens);
        for (auto& [key, rect] : frames) layout.controls[key] = rect;
        y += dropActionH;
    }
    layout.bar = {x0, 0, barW, std::min(y + 12, maxBarH)};
    layout.flareR = 10;
    layout.bottomR = 16;
}

// The order of tests decides the shape. A draft sliver wins over everything, then an "items" array
// gives the list, unless it is empty and there is neither text nor a count of at least 1. After
// that {"who": "Vesk"} gives a card, {"count": 3} a plain sliver, and a payload with none of these
// rests at the notch. A message always gives a card, with or without a count.
void layoutNotif(Layout& layout, const LayoutContext& c) {
    if (flagIn(c.payload, "draftSliver")) return sliver(layout, c, true);
    bool noText = textIn(c.payload, "message").empty() && textIn(c.payload, "who").empty();
    auto count = numberOf(c.payload, "count");
    bool noCount = !count || *count < 1;
    const platform::Json* items = nullptr;
    if (c.payload.is_object()) {
        auto it = c.payload.find("items");
        if (it != c.payload.end() && it->is_array()) items = &*it;
    }
    if (items) {
        if (items->empty() && noCount && noText) return c.restAtTheNotch(layout);
        return notifList(layout, c, *items);
    }
    if (noText && noCount) return c.restAtTheNotch(layout);
    if (!textIn(c.payload, "message").empty() || !count) return notifCard(layout, c);
    sliver(layout, c, false);
}

void layoutNotifContext(Layout& layout, const LayoutContext& c) {
    auto items = notifContextItems(c.payload);
    if (items.empty()) return;
    double capH = std::min(std::floor(maxScreenShare * c.screenH), c.hardCap);
    // Never narrower than the bar already laid out, so adding the stack can widen the bar but not
    // cut into the controls above.
    double stackW = std::max(layout.bar.width, std::min(2 * c.sideRoom + c.nW, c.panelW));
    double x0 = c.notch.midX() - stackW / 2;
    double top = layout.bar.height + 8;
    // Can be zero or negative when the existing bar already fills the allowed height.
    // addNotifContextStack then returns 0 and the bar is left untouched.
    double maxH = capH - top - 10;
    double shown = addNotifContextStack(items, layout, x0 + 18, std::max(stackW - 36, 40.0), top, maxH, c.tokens.uiFont(12.5));
    if (shown > 0) {
        layout.bar = {x0, 0, stackW, std::min(capH, top + shown + 10)};
        layout.flareR = 10;
        layout.bottomR = 16;
    }
}

// Keeps the payload's order and drops entries without text, so they make no blank rows. A payload
// that is not an object, or whose "notifContext" is not an array, gives an empty list.
std::vector<std::string> notifContextItems(const platform::Json& payload) {
    std::vector<std::string> items;
    if (!payload.is_object()) return items;
    auto it = payload.find("notifContext");
    if (it == payload.end() || !it->is_array()) return items;
    for (const auto& entry : *it) {
        std::string text = textIn(entry, "text");
        if (!text.empty()) items.push_back(std::move(text));
    }
    return items;
}

// Returns the rows and their total height, with y starting at 0 in document space and no gaps
// between rows. Content of 40 or less gives no rows, the same limit addNotifContextStack applies.
std::pair<std::vector<NotifContextRow>, double> notifContextRows(const std::vector<std::string>& items, double contentW,
                                                                 const platform::Font& font) {
    std::vector<NotifContextRow> rows;
    if (items.empty() || contentW <= 40) return {rows, 0};
    double textW = std::max(contentW - 2 * notifContextPadX, 20.0);
    double fontH = std::ceil(font.metrics().boundingHeight);
    double y = 0;
    for (const auto& item : items) {
        double textH = TextMeasure::wrappedHeight(item, font, textW);
        // The font's own line height is the floor, so a row cannot fall below one line plus its
        // padding.
        double rowH = std::max(fontH + 2 * notifContextPadY, textH + 2 * notifContextPadY);
        rows.push_back({{0, y, contentW, rowH}, item});
        y += rowH;
    }
    return {rows, y};
}

// Returns the visible height, or 0 with the layout unchanged when nothing can be shown; the
// negated comparisons also reject NaN. Rows and document height are added to what the layout
// holds, while the scroll frame and flag are replaced. Rows begin at y 0 on each call, so it
// should run once per layout.
double addNotifContextStack(const std::vector<std::string>& items, Layout& layout, double contentX, double contentW, double top,
                            double maxH, const platform::Font& font) {
    if (!(maxH > 0) || items.empty() || contentW <= 40) return 0;
    auto [rows, docH] = notifContextRows(items, contentW, font);
    if (!(docH > 0)) return 0;
    layout.notifContextRows.insert(layout.notifContextRows.end(), rows.begin(), rows.end());
    layout.notifContextDocH += docH;
    double shown = std::min(maxH, docH);
    layout.controls["notifContextScroll"] = {contentX, top, contentW, shown};
    layout.notifContextNeedsScroll = docH > shown + 0.5;
    return shown;
}

} // namespace notch::LayoutEngine
