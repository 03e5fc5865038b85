/*
 * Tests fitReplyStack on stacks built by hand, with stub measures in place of real text so that
 * each expected height can be worked out on paper. Every fit test builds a stack, bends a few
 * fields to create a shortage or a surplus, runs the fit in place and looks at which blocks gave
 * way. Two limits matter: replyCap, which mostly squeezes the reply, and screenCap, which can also
 * take blocks away.
 */
#include "notch-surface/layout/ReplyStack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace notch::LayoutEngine {
namespace {

// Reply lines 20 points tall; waiting lines 40 points each.
ReplyFitMeasures measures(double waitingFull = 0) {
    ReplyFitMeasures m;
    // A height of one line or less is returned as it is, so a reply squeezed below a line is not
    // rounded to 0 here.
    m.snapReply = [](double h) { return h > 20 ? std::floor(h / 20) * 20 : h; };
    m.waitingHeightWithin = [waitingFull](double budget) { return std::min(waitingFull, std::floor(budget / 40) * 40); };
    m.userBoxH = 17;
    return m;
}

ReplyStack plainStack(double fullReply) {
    ReplyStack s;
    s.replyCap = 360;
    s.screenCap = 600;
    s.top = 47;
    s.fullReply = fullReply;
    s.reply = fullReply;
    s.replyMinLine = 20;
    s.composeShown = true;
    s.entryStyle = 21;
    s.composeH = 54;
    s.composeGap = 14;
    s.bottomPad = 18;
    return s;
}

ReplyStack withDraft(ReplyStack s, double bodyH) {
    s.hasDraft = true;
    // Overwrites replyCap, so a test that wants a lower one must set it after this call.
    s.replyCap = s.screenCap;
    s.composeShown = false;
    s.bottomPad = 12;
    s.metaH = 21;
    s.bodyH = bodyH;
    s.bodyLine = 16;
    s.initialPreview = std::min(bodyH, 48.0);
    s.preview = s.initialPreview;
    return s;
}

TEST(ReplyFit, ALongReplyFillsTheRoomOnWholeLines) {
    ReplyStack s = plainStack(2000);
    fitReplyStack(s, measures());
    double room = 360 - 47 - (54 + 14) - 18;
    // The room is 227, which snaps down to 220 and leaves the total at 353.
    EXPECT_DOUBLE_EQ(s.reply, std::floor(room / 20) * 20);
    EXPECT_LE(s.total(), 360);
}

TEST(ReplyFit, WithoutRoomTheReplyKeepsOneLine) {
    ReplyStack s = plainStack(2000);
    s.top = 300;
    fitReplyStack(s, measures());
    // The room is 360 − 300 − 68 − 18 = −26, yet one line of 20 stays and the total becomes 406.
    EXPECT_DOUBLE_EQ(s.reply, 20);
    EXPECT_GT(s.total(), 360) << "only the screen cap may take the last line";
}

TEST(ReplyFit, ReceiptAndChipsGiveWayUnderTheReplyCapOnlyWithADraft) {
    ReplyStack plain = plainStack(2000);
    plain.top = 250;
    plain.receiptShown = plain.chipsShown = true;
    plain.receiptH = 18;
    ReplyStack drafted = withDraft(plain, 30);
    drafted.replyCap = 300;
    fitReplyStack(plain, measures());
    fitReplyStack(drafted, measures());
    // Even at one line this stack passes 360, but it is below the screen cap of 600, so nothing is
    // removed.
    EXPECT_TRUE(plain.receiptShown && plain.chipsShown);
    EXPECT_FALSE(drafted.receiptShown || drafted.chipsShown);
}

TEST(ReplyFit, ReceiptAndChipsGiveWayUnderTheScreenCapWithoutADraft) {
    ReplyStack s = plainStack(2000);
    // 560 + 20 + 68 + 18 = 666 passes 620 before the receipt and chips are even counted.
    s.top = 560;
    s.screenCap = 620;
    s.receiptShown = s.chipsShown = true;
    s.receiptH = 18;
    fitReplyStack(s, measures());
    EXPECT_FALSE(s.receiptShown || s.chipsShown);
}

TEST(ReplyFit, CardPadsTightenOnlyWithTheContextStack) {
    for (bool context : {false, true}) {
        ReplyStack s = withDraft(plainStack(200), 30);
        s.replyCap = s.screenCap = 150;
        s.contextShown = context;
        // Only the context fields differ between the two runs, so they alone explain a tighter
        // pad.
        s.contextH = s.contextDocH = context ? 31 : 0;
        fitReplyStack(s, measures());
        if (context) {
            EXPECT_LT(s.pad, 13);
            EXPECT_GE(s.pad, 2);
            EXPECT_LT(s.draftGap, 12);
        } else {
            EXPECT_DOUBLE_EQ(s.pad, 13);
            EXPECT_DOUBLE_EQ(s.draftGap, 12);
        }
    }
}

TEST(ReplyFit, WhenNothingElseHelpsTheReplyReachesZeroAndComposeLosesTwenty) {
    ReplyStack s = plainStack(400);
    s.top = 400;
    s.screenCap = 420;
    fitReplyStack(s, measures());
    EXPECT_DOUBLE_EQ(s.reply, 0);
    EXPECT_DOUBLE_EQ(s.composeGap, 10);
    EXPECT_DOUBLE_EQ(s.bottomPad, 12);
    // These are the floors of the fit: 400 + 10 + 34 + 12 = 456 still passes 420, and nothing more
    // is taken.
    EXPECT_DOUBLE_EQ(s.composeH, 54 - 20);
}

TEST(ReplyFit, ThePreviewGivesBackWholeLines) {
    ReplyStack s = withDraft(plainStack(100), 400);
    s.replyCap = s.screenCap = 300;
    s.preview = 320; // grown before the fit
    fitReplyStack(s, measures());
    EXPECT_LE(s.total(), 300);
    // Starting from 20 lines of 16, it shrinks by whole lines and here stays at or above the
    // initial 48.
    EXPECT_DOUBLE_EQ(std::fmod(s.preview, 16), 0);
    EXPECT_GE(s.preview, s.initialPreview);
    EXPECT_TRUE(s.previewNeedsScroll);
}

TEST(ReplyFit, SpareRoomGoesToTheWaitingLinesThenTheContext) {
    ReplyStack s = plainStack(40);
    s.waitingShown = true;
    s.waitingTexts = 3;
    s.waitingH = 40;
    s.contextShown = true;
    s.contextH = 31;
    s.contextDocH = 300;
    fitReplyStack(s, measures(120));
    EXPECT_DOUBLE_EQ(s.waitingH, 120);
    EXPECT_GT(s.contextH, 31);
    // The context document of 300 is taller than what the waiting lines leave over, so it absorbs
    // the rest and the total lands on the cap.
    EXPECT_NEAR(s.total(), 360, 1e-9);
}

TEST(ReplyFit, WholeLines) {
    struct Case {
        // A partial line is dropped, 47 / 16 giving 2 lines or 32; a negative height or a line
        // height of 0 gives 0.
        double x, line, result;
    } cases[] = {{47, 16, 32}, {16, 16, 16}, {15.9, 16, 0}, {-3, 16, 0}, {10, 0, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(wholeLines(c.x, c.line), c.result) << c.x << " " << c.line;
}

} // namespace
} // namespace notch::LayoutEngine
