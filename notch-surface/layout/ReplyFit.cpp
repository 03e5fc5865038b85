#include "notch-surface/layout/ReplyStack.h"

#include <algorithm>
#include <cmath>

namespace notch::LayoutEngine {
namespace {

bool over(const ReplyStack& s, double cap) { return s.total() > cap; }
double excess(const ReplyStack& s, double cap) { return s.total() - cap; }

void fitUnderReplyCap(ReplyStack& s, const ReplyFitMeasures& m) {
    const double H = s.replyCap;
    double room = H - s.top - s.stackSum() - s.bottomPad;
    s.reply = m.snapReply(std::min(std::max(room, 24.0), s.reply));
    if (over(s, H)) s.reply = std::max(s.replyMinLine, std::min(room, s.reply));
    if (over(s, H) && s.preview > s.initialPreview)
        s.preview = std::max(s.initialPreview, wholeLines(s.preview - excess(s, H), s.bodyLine));
    if (s.reply > 0 && s.hasDraft && over(s, H) && s.preview <= s.initialPreview + 0.5)
        s.reply = std::max(s.reply - excess(s, H), 0.0);
    if (s.hasDraft && over(s, H) && s.receiptShown) s.receiptShown = false;
    if (s.chipsShown && s.hasDraft && over(s, H)) s.chipsShown = false;
    if (over(s, H) && s.preview > 0) s.preview = wholeLines(s.preview - excess(s, H), s.bodyLine);
    if (s.hasDraft && over(s, H) && s.contextShown) s.pad = std::max(13 - excess(s, H) / 2, 2.0);
    if (s.draftGap > 0 && s.hasDraft && over(s, H) && s.contextShown) s.draftGap = std::max(s.draftGap - excess(s, H), 0.0);
}

void fitUnderScreenCap(ReplyStack& s, const ReplyFitMeasures& m) {
    const double C = s.screenCap;
    if (over(s, C) && s.receiptShown) s.receiptShown = false;
    if (over(s, C) && s.chipsShown) s.chipsShown = false;
    if (s.reply > 0 && over(s, C)) s.reply = std::max(s.reply - excess(s, C), 0.0);
    if (s.composeShown && s.entryStyle == 21 && over(s, C)) {
        s.composeGap = 10;
        s.bottomPad = 12 + s.companionExtra;
        if (over(s, C)) s.composeH = std::max(s.composeH - excess(s, C), s.composeH - 20);
    }
    s.previewNeedsScroll = s.preview > 0 && s.preview + 0.5 < s.bodyH;
    s.reply = m.snapReply(s.reply);
}

void growWaitingAndContext(ReplyStack& s, const ReplyFitMeasures& m) {
    const double H = s.replyCap, C = s.screenCap;
    if (s.waitingShown && H - s.total() > 0) {
        double budget = s.waitingH + (H - s.total());
        double grown = m.waitingHeightWithin(budget);
        if (grown > s.waitingH && grown <= budget + 0.5) s.waitingH = grown;
    }
    if (over(s, C) && s.reply > 0) s.reply = m.snapReply(std::max(s.reply - excess(s, C), 0.0));
    if (over(s, C) && s.waitingShown) {
        double line = std::ceil(m.userBoxH);
        double keep = std::min(s.waitingH, line + 4 + (s.waitingTexts >= 2 ? line + 14 : 0));
        s.waitingH = m.waitingHeightWithin(std::max(keep, s.waitingH - excess(s, C)));
    }
    if (over(s, C) && s.waitingShown && s.contextShown) {
        s.waitingGap = std::max(C - s.total() + 10, 2.0);
        if (over(s, C)) s.contextGap = std::max(C - s.total() + 10, 2.0);
    }
    if (s.contextShown && s.contextH < s.contextDocH)
        s.contextH = std::min(s.contextH + std::max(H - s.total(), 0.0), s.contextDocH);
}

} // namespace

double wholeLines(double x, double line) {
    if (!(line > 0)) return 0;
    double lines = std::floor(x / line);
    return lines >= 1 ? line * lines : 0;
}

void fitReplyStack(ReplyStack& s, const ReplyFitMeasures& m) {
    fitUnderReplyCap(s, m);
    fitUnderScreenCap(s, m);
    growWaitingAndContext(s, m);
}

} // namespace notch::LayoutEngine
