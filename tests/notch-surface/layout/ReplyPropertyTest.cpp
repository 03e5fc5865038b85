/*
 * Feeds thousands of random inputs to the stack fit and hundreds to the full layout, and checks
 * rules that must hold whatever the mix of blocks. The stack test keeps a copy from before the fit
 * to compare with; the layout test recomputes the caps and heights it needs from the payload and
 * geometry. Both draw from a generator with a fixed seed, so a failing case number can be run
 * again. Adding, removing or reordering a draw changes the cases after it.
 */
#include "ReplyTestSupport.h"

#include "notch-surface/layout/ReplyStack.h"

#include <random>

namespace notch::test {
namespace {

using LayoutEngine::ReplyStack;

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}
    // The upper end is n − 1, so n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(engine_); }
    double between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(engine_); }
    std::string words(int maxChars) {
        // Mixes plain words with a link, markup, blank lines, a list item and multi-byte
        // characters, to reach different wrapping and styling paths.
        static const char* pool[] = {"the",      "notch",  "reply", "keeps",  "growing", "while",
                                     "lines",    "wrap",   "over",  "a",      "column",  "https://example.com/x",
                                     "**bold**", "`code`", "\n\n",  "- item", "naïve",   "😀"};
        std::string text;
        int target = below(maxChars + 1);
        // The length is in bytes, and the last word may overshoot the target. A target of 0 gives
        // an empty string.
        while (static_cast<int>(text.size()) < target) {
            text += pool[below(static_cast<int>(std::size(pool)))];
            text += ' ';
        }
        return text;
    }

private:
    std::mt19937 engine_;
};

// Reply lines 19 points tall, waiting lines 40.
LayoutEngine::ReplyFitMeasures stubMeasures(double waitingFull) {
    LayoutEngine::ReplyFitMeasures m;
    m.snapReply = [](double h) { return h >= 19 ? std::floor(h / 19) * 19 : h; };
    // A negative budget counts as 0, so the waiting height never goes below 0.
    m.waitingHeightWithin = [waitingFull](double b) { return std::min(waitingFull, std::floor(std::max(b, 0.0) / 40) * 40); };
    m.userBoxH = 17;
    return m;
}

ReplyStack randomStack(Random& r) {
    ReplyStack s;
    s.screenCap = std::floor(r.between(150, 600));
    s.hasDraft = r.chance(0.5);
    s.threadMode = r.chance(0.2);
    double threadH = s.threadMode ? r.between(130, 240) : 0;
    // With a draft this comes out as the screen cap. Without one it is 360 plus the thread, unless
    // the screen is lower: a screen cap of 200 gives 200.
    s.replyCap = std::min(s.screenCap, (s.hasDraft ? std::max(360.0, s.screenCap) : 360.0) + threadH);
    s.top = 47 + threadH + (r.chance(0.5) ? r.between(0, 200) : 0);
    s.fullReply = std::max(24.0, r.between(0, 3000));
    // The reply starts at its full height, as the fit shrinks it from there.
    s.reply = s.fullReply;
    s.replyMinLine = 18;
    s.receiptShown = r.chance(0.4);
    s.receiptH = 18;
    s.chipsShown = r.chance(0.4);
    if (s.hasDraft) {
        s.metaH = r.chance(0.5) ? 21 : 0;
        s.bodyLine = 16;
        s.bodyH = r.chance(0.2) ? 0 : r.between(16, 800);
        s.initialPreview = std::min(s.bodyH, 48.0);
        // Previews begin at a whole number of lines, or at the initial height when that is larger,
        // as if they had been grown before the fit.
        s.preview = std::max(s.initialPreview, LayoutEngine::wholeLines(r.between(0, s.bodyH), 16));
    }
    s.waitingShown = r.chance(0.3);
    s.waitingTexts = s.waitingShown ? 1 + r.below(4) : 0;
    // Hidden blocks get a height of 0, so shown flags and heights agree in each generated stack.
    s.waitingH = s.waitingShown ? 40 : 0;
    s.contextShown = r.chance(0.3);
    s.contextDocH = s.contextShown ? r.between(31, 400) : 0;
    s.contextH = s.contextShown ? 31 : 0;
    s.composeShown = r.chance(0.7);
    s.entryStyle = r.chance(0.7) ? 21 : 12;
    s.composeH = s.entryStyle == 21 ? 54 + 19 * r.below(4) : 30;
    s.composeGap = s.entryStyle == 21 ? 14 : 10;
    s.companionExtra = !s.hasDraft && r.chance(0.2) ? 44 : 0;
    // The extra is already part of the bottom pad, so it must not be added again when heights are
    // summed.
    s.bottomPad = (s.composeShown && s.entryStyle == 21 ? 18 : 12) + s.companionExtra;
    return s;
}

TEST(ReplyFitProperty, TheFitKeepsItsPromisesOnRandomStacks) {
    Random r(20261217);
    for (int i = 0; i < 20'000; ++i) {
        ReplyStack before = randomStack(r);
        ReplyStack s = before;
        // Waiting lines get a full height of 40 to 160 points, drawn from the same generator as
        // the stack.
        LayoutEngine::fitReplyStack(s, stubMeasures(40.0 * (1 + r.below(4))));
        SCOPED_TRACE("case " + std::to_string(i));
        ASSERT_GE(s.reply, 0);
        ASSERT_LE(s.reply, s.fullReply);
        // Compose may give up at most 20 points, the same floor the fixed example reaches.
        ASSERT_GE(s.composeH, before.composeH - 20);
        ASSERT_GE(s.preview, 0);
        ASSERT_GE(s.pad, 2);
        // Without a draft only the screen cap sheds the receipt and chips, and a
        // stack whose other blocks fit keeps the bar under the reply cap.
        double leanest = before.top + before.replyMinLine + before.stackSum() + before.bottomPad;
        if (!before.hasDraft && leanest <= before.screenCap) {
            ASSERT_EQ(s.receiptShown, before.receiptShown);
            ASSERT_EQ(s.chipsShown, before.chipsShown);
        }
        if (!before.hasDraft && leanest <= before.replyCap) {
            // Half a point of slack is allowed over the cap.
            ASSERT_LE(s.total(), before.replyCap + 0.5);
        }
    }
}

double screenCapOf(const Geometry& geo) {
    double h = geo.screen.height;
    // A screen of 500 gives 310, one of 700 gives 434, and at 982 the limit of 600 takes over from
    // 608.
    return std::min(std::floor(0.62 * h), std::min(std::min(h, 640.0) - 8, 600.0));
}

Json randomHistory(Random& r) {
    // Repeated names are drawn more often. The length of this list must match the 7 used for the
    // index below.
    static const char* whos[] = {"user", "vesk", "vesk", "user", "meeting", "call", "other"};
    Json rows = Json::array();
    // Zero is possible, so an empty history is covered too.
    int n = r.below(60);
    for (int i = 0; i < n; ++i) {
        Json row = histRow(whos[r.below(7)], r.chance(0.05) ? "" : r.words(300));
        if (r.chance(0.3)) row["via"] = r.words(24);
        if (r.chance(0.3)) row["meta"] = r.words(80);
        if (r.chance(0.3)) row["join"] = r.chance(0.5);
        rows.push_back(row);
    }
    return rows;
}

TEST(ReplyLayoutProperty, CapsAndTheThreadDocumentHoldOnRandomReplies) {
    // Clears history measurements kept by earlier tests in the process. It is done once, so later
    // cases run with whatever the previous ones left there.
    LayoutEngine::resetHistMemo();
    Random r(424242);
    const double heights[] = {500, 700, 800, 982, 1200};
    for (int i = 0; i < 300; ++i) {
        Geometry geo = geometry(r.chance(0.5) ? 1512 : 900, heights[r.below(5)]);
        Json payload = Json::object();
        bool hasDraft = r.chance(0.35);
        if (hasDraft) payload["draft"] = {{"body", r.words(2000)}, {"channel", "email"}, {"to", "Ana"}};
        if (r.chance(0.6)) payload["history"] = randomHistory(r);
        if (r.chance(0.5)) payload["scrolled"] = true;
        if (r.chance(0.5)) payload["transcript"] = r.words(200);
        if (r.chance(0.4)) payload["actionReceipt"] = "Sent";
        if (r.chance(0.4)) payload["chips"] = {"a.pdf", "b.png"};
        if (r.chance(0.3)) payload["composeRows"] = 1 + r.below(4);
        if (r.chance(0.2)) payload["pending"] = true;
        // A draft has no compose row by default, so it is asked for here to cover both together.
        if (hasDraft && r.chance(0.5)) payload["typeRow"] = true;
        std::string reply = r.words(5000);
        // Editing is tried only with a draft, and without one the short circuit draws no number.
        Layout layout = replyLayout(payload, reply, geo, hasDraft && r.chance(0.3));
        SCOPED_TRACE("case " + std::to_string(i) + ": " + payload.dump().substr(0, 300));

        double C = screenCapOf(geo);
        ASSERT_LE(layout.bar.height, C + 1e-9);
        bool thread = layout.has("threadScroll");
        // Without a draft the bar passes 360 only once the reply is down to its
        // one-line minimum: the blocks below it give way only under the screen cap.
        if (!hasDraft && !thread && layout.bar.height > 360 + 1e-9) {
            TypoSpec typo = TypoSpec::from(payload, Tokens());
            // One line is its rounded-up height plus 1, held to 24: a bounding height of 17.2
            // gives 19, and 23.5 gives 24 instead of 25.
            double oneLine = std::min(std::ceil(typo.reply.metrics().boundingHeight) + 1, 24.0);
            ASSERT_LE(layout.controls.at("replyBody").height, oneLine + 1e-9);
        }
        if (!hasDraft && !thread) {
            bool shed = (payload.contains("actionReceipt") && !layout.has("receipt")) ||
                        (payload.contains("chips") && !layout.has("chip.0"));
            if (shed) {
                // A missing receipt or chip row is acceptable only when the bar ends within 25
                // points of the screen cap, which shows that this cap forced it out.
                ASSERT_GT(layout.bar.height, C - 25);
            }
        }
        if (layout.has("typeField")) {
            TypoSpec typo = TypoSpec::from(payload, Tokens());
            double composeH = LayoutEngine::composeRowHeight(payload, typo, Tokens()).height;
            // The row is measured again from the payload, and the layout may have taken at most 20
            // points from it.
            ASSERT_GE(layout.controls.at("typeField").height, composeH - 20 - 1e-9);
        }
        if (thread) {
            Rect viewport = layout.controls.at("threadScroll");
            // The document is never shorter than its viewport; short content is pushed down by the
            // lift. Content of 220 in a viewport of 300 would give a lift of 80 and a document of
            // 300.
            ASSERT_GE(layout.threadDocH, viewport.height - 1e-9);
            ASSERT_GE(layout.threadLift, -1e-9);
            const ThreadRow* live = rowWithKey(layout, "live.vesk");
            ASSERT_TRUE(live);
            // The document ends with the full reply: its height less the lift is the content.
            ASSERT_NEAR(live->rect.maxY(), layout.threadDocH, 1e-6);
            if (layout.threadLift > 1e-9) {
                // A lift only makes sense when the content is short, so the document then equals
                // the viewport exactly.
                ASSERT_NEAR(layout.threadDocH, viewport.height, 1e-6);
            }
            // No row may start inside the empty band that the lift leaves at the top.
            for (const auto& row : layout.threadRows) ASSERT_GE(row.rect.minY(), layout.threadLift - 1e-6) << row.key;
        } else {
            ASSERT_TRUE(layout.threadRows.empty());
            ASSERT_TRUE(layout.has("replyBody"));
        }
    }
}

} // namespace
} // namespace notch::test
