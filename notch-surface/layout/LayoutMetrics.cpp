/*
 * Supplies the size limits and font-based heights that the layouts share. Most functions clamp a
 * simple formula of their arguments, so small screens or narrow columns still give usable numbers.
 * The row height memo and the working island extension outlive a call, and each has its own reset.
 */
#include "notch-surface/layout/LayoutMetrics.h"

#include "notch-surface/layout/HistoryMemo.h"
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/TextMeasure.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/PixelSnap.h"

#include <algorithm>
#include <cmath>

namespace notch::LayoutEngine {

// A 1000 point wide screen gives 450, unless the upper limit is smaller; the 360 minimum takes
// over below a width of 800.
double panelWidth(double screenW) { return std::min(std::max(0.45 * screenW, 360.0), replyPanelW); }

double hardCapHFor(double windowH, double screenH) {
    return std::min(std::floor(maxScreenShare * screenH), std::min(windowH - 8, maxBarH));
}

// With a cap of 400 and 300 already used, 100 is left for the thread, or the viewport height if
// that is less.
double grantedThreadH(double hardCapH, double capBase) { return std::min(std::max(hardCapH - capBase, 0.0), threadViewportH); }

bool threadWindowFits(double hardCapH, double capBase) {
    return hardCapH - capBase >= 0 && std::min(hardCapH - capBase, threadViewportH) >= threadMinWindowH;
}

double rowTextW(double w) { return std::max(w - 4, 20.0); }

double draftPreviewCeilH(double lineHeight) {
    return std::max(std::ceil(std::max(lineHeight, 1.0) * draftPreviewMaxLines), draftPreviewBaseH);
}

double draftReplyCapH(const platform::Font& font) {
    double l = Leading::naturalBox(font);
    double d = Leading::reply(font);
    return std::ceil(draftReplyLines * l + 2 * d + d / 2);
}

double liveUserCapH(const platform::Font& font) {
    double l = Leading::naturalBox(font);
    double d = Leading::bubble(font);
    // A block of n lines has n - 1 gaps between them, hence one leading fewer than lines.
    return std::max(std::ceil(liveUserMaxLines * l + (liveUserMaxLines - 1) * d), 46.0);
}

platform::Font chipFont(const Tokens& tokens) { return tokens.uiFont(11.5); }

platform::Rect dismissTargetFrame(const platform::Rect& rect) {
    return {rect.midX() - dropDismissTarget / 2, rect.midY() - dropDismissTarget / 2, dropDismissTarget, dropDismissTarget};
}

std::optional<platform::Rect> dropDismissFrame(double contentX, double contentW, double y) {
    // Written as a negated comparison so that a NaN width also gives no frame.
    if (!(contentW > 48)) return std::nullopt;
    return platform::Rect{contentX + contentW - dropDismissSide, y, dropDismissSide, dropDismissSide};
}

double notifDismissInset(const Tokens& tokens) {
    double w = TextMeasure::width("\u2715", tokens.uiFont(9.5, platform::FontWeight::semibold));
    // Half of what the glyph leaves free in its box, or 0 when the glyph is wider.
    return std::max((notifDismissBox - std::ceil(w)) / 2, 0.0);
}

double notifContextViewportFloor(const platform::Font& font) {
    return std::ceil(font.metrics().boundingHeight) + 2 * notifContextPadY;
}

double cachedRowHeight(std::string_view key, const std::function<double()>& measure) {
    return historyMemo().rowHeights.remember(key, static_cast<std::size_t>(histRowHeightCacheCap), measure);
}

void resetHistMemo() { historyMemo().reset(); }

// Returned by reference so that callers can both read and set the one shared value.
double& workingIslandExt() {
    static double ext = 0;
    return ext;
}

void resetWorkingIsland() { workingIslandExt() = 0; }

} // namespace notch::LayoutEngine
