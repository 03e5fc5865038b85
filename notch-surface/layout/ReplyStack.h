#pragma once

#include <functional>

namespace notch::LayoutEngine {

// The reply state's column below the live items: the reply and the blocks
// stacked under it, with the heights and gaps that fitting under the caps may
// shrink. All in points.
struct ReplyStack {
    double replyCap = 0;  // H
    double screenCap = 0; // C
    double top = 0;       // T, the reply's top
    double fullReply = 0;
    double reply = 0; // R
    double replyMinLine = 24;
    bool threadMode = false;
    bool hasDraft = false;

    bool receiptShown = false;
    double receiptH = 0, receiptGap = 12;
    bool chipsShown = false;

    double metaH = 0, bodyH = 0, bodyLine = 1;
    double initialPreview = 0, preview = 0;
    double pad = 13, draftGap = 12;
    bool previewNeedsScroll = false;

    bool waitingShown = false;
    int waitingTexts = 0;
    double waitingH = 0, waitingGap = 10;

    bool contextShown = false;
    double contextH = 0, contextGap = 10, contextDocH = 0;

    bool composeShown = false;
    int entryStyle = 21;
    double composeH = 0, composeGap = 10;
    double bottomPad = 12;
    double companionExtra = 0;

    double cardH() const { return (preview > 0 ? preview + 10 : 0) + (metaH > 0 ? metaH + pad : pad) + 26 + pad; }
    // The blocks below the reply with the gaps above them, bottom pad excluded.
    double stackSum() const {
        double s = 0;
        if (receiptShown) s += receiptH + receiptGap;
        if (chipsShown) s += 24 + 10;
        if (hasDraft) s += cardH() + draftGap;
        if (waitingShown) s += waitingH + waitingGap;
        if (contextShown) s += contextH + contextGap;
        if (composeShown) s += composeH + composeGap;
        return s;
    }
    double total() const { return top + reply + stackSum() + bottomPad; }
    double totalFor(double r) const { return top + r + stackSum() + bottomPad; }
};

// What fitting needs from the text system: the whole-line snap of a reply
// height, and the waiting lines measured again within a budget.
struct ReplyFitMeasures {
    std::function<double(double)> snapReply;
    std::function<double(double)> waitingHeightWithin;
    double userBoxH = 0;
};

// Shrinks and sheds the stack until it fits under its reply cap, then under the
// screen cap, and gives spare room to the waiting lines and the context stack.
void fitReplyStack(ReplyStack& s, const ReplyFitMeasures& m);

// Whole body lines within x: a positive whole number of lines, else 0.
double wholeLines(double x, double line);

} // namespace notch::LayoutEngine
