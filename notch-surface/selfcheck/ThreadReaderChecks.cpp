// The open thread as a reading window on the pearl surface: where it parks the
// reader, how snapshots and the stream move him, how tall its wrapped rows are
// drawn, which rows exist as views and how an older page splices in above him.
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/ThreadProbes.h"
#include "notch-surface/selfcheck/ThreadReplySections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/view/PendingRowView.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;

const std::string wrapTail = repeated("a few more words to wrap on ", 4);

std::string rowText(const std::string& prefix, int i) { return prefix + std::to_string(i) + " — " + wrapTail; }

// Even rows are the user's and odd ones vesk's. A page with an even count therefore ends on vesk,
// and placing 60 rows before 40 keeps the speakers alternating across the join.
Json historyRows(const std::string& prefix, int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) rows.push_back({{"who", i % 2 ? "vesk" : "user"}, {"text", rowText(prefix, i)}});
    return rows;
}

// Built on the first call and kept, so repeated pushes carry identical history and a difference in
// layout comes from something else in the payload.
const Json& forty() {
    static const Json rows = historyRows("message ", 40);
    return rows;
}

const platform::ScrollView* threadScroll(const Surface& s) { return s.reader().threadScroll.get(); }

double documentHeight(const Surface& s) {
    const auto* scroll = threadScroll(s);
    return scroll && scroll->documentView() ? scroll->documentView()->frame().height : 0;
}

double clipHeight(const Surface& s) {
    const auto* scroll = threadScroll(s);
    return scroll ? scroll->contentView().bounds().height : 0;
}

// The clip's origin in the document. It stays put when text grows below the reader, while his
// distance from the bottom does not; the checks below use both to tell growth above him from
// growth below.
double clipY(const Surface& s) {
    const auto* scroll = threadScroll(s);
    return scroll ? scroll->contentView().bounds().minY() : 0;
}

// A surface that reports no distance counts as parked, so this is paired with a check that the
// thread really scrolls.
bool parkedAtBottom(const Surface& s) {
    const auto d = s.threadDistanceFromBottom();
    return !d || *d < 1;
}

void scrollToTop(Surface& s) { scrollThreadClip(s, 0); }

// The target is computed from the document's present height, so it has to be called again after
// the document grows.
void scrollToBottom(Surface& s) { scrollThreadClip(s, threadBottomY(s)); }

// Adds `text` to the reply of `turn`; it draws on the same counter as the pushes, so deltas and
// snapshots stay in one order.
void replyDelta(Surface& s, int& seq, const std::string& turn, const std::string& text) {
    s.handle({{"t", "replyDelta"}, {"epoch", 9}, {"turnId", turn}, {"seq", ++seq}, {"text", text}});
}

void historyPage(Surface& s, bool reset, const Json& rows, const Json& seam) {
    s.handle({{"t", "historyPage"}, {"reset", reset}, {"history", rows}, {"seam", seam}});
}

// The walk starts at `view` itself, so a view counts as its own descendant; a null `view` gives
// false.
bool isDescendant(const platform::View* view, const platform::View* ancestor) {
    for (; view; view = view->superview())
        if (view == ancestor) return true;
    return false;
}

// Ends on turn "scr2" with the reader at the newest message, which is the state streamingChecks
// starts from.
void openingChecks(Frame& frame, Surface& s, int& seq) {
    pushThread(s, seq, "scr1", std::nullopt, forty());
    frame.check("thread.the-fixture-builds-a-document-taller-than-its-window",
                threadScroll(s) && documentHeight(s) > clipHeight(s) + 40);
    frame.check("thread.a-fresh-open-parks-against-the-newest-message", parkedAtBottom(s));
    scrollToTop(s);
    // Standing more than 40 points up is what gives the next checks meaning: nearer the bottom,
    // keeping his place and being parked again would look alike.
    const double before = s.threadDistanceFromBottom().value_or(0);
    frame.check("thread.the-reader-can-stand-somewhere-other-than-the-bottom", before > 40);
    // Same turn but a new receipt, so the snapshot differs from the last one without opening a new
    // turn.
    pushThread(s, seq, "scr1", std::string("Sent"), forty());
    // Falls back to -1 where `before` falls back to 0, so a lost distance fails the test for more
    // than 40 below.
    const double after = s.threadDistanceFromBottom().value_or(-1);
    frame.check("thread.a-same-turn-snapshot-keeps-the-reader-where-he-was", std::abs(after - before) < 2);
    frame.check("thread.a-same-turn-snapshot-does-not-yank-him-to-the-newest-message", after > 40);
    pushThread(s, seq, "scr2", std::nullopt, forty());
    frame.check("thread.a-new-turn-parks-against-the-newest-message-again", parkedAtBottom(s));
    const auto& reader = s.reader();
    const auto* body = dynamic_cast<const FirstMouseTextView*>(reader.replyTV.get());
    // The live reply has to sit inside the thread's document under its own key, with no scroll
    // view of its own beside it.
    frame.check("thread.the-live-reply-is-a-document-row-when-the-thread-is-open",
                body && !reader.replyScroll && isDescendant(body, threadScroll(s)) && body->controlKey == "replyBody");
}

void streamingChecks(Frame& frame, Surface& s, int& seq) {
    // Kept for its address alone: the same view object must still hold the reply after the delta.
    // It is compared and not read through, so a rebuild in between does no harm.
    const platform::TextView* before = s.reader().replyTV.get();
    const double height = documentHeight(s);
    std::string more = " ";
    more += repeated("and a good deal more detail, wrapping over lines ", 8);
    replyDelta(s, seq, "scr2", more);
    const platform::TextView* after = s.reader().replyTV.get();
    frame.check("thread.a-streaming-delta-lands-in-the-document-without-a-rebuild",
                after && after == before && after->string().find("more detail") != std::string::npos &&
                    documentHeight(s) > height + 10);
    frame.check("thread.a-reader-at-the-bottom-follows-the-stream", parkedAtBottom(s));

    scrollToTop(s);
    // Measured by the clip's origin, since the words landing below him lengthen the distance to
    // the bottom even when he stays still.
    double y0 = clipY(s);
    replyDelta(s, seq, "scr2", " More words landing below him.");
    frame.check("thread.a-reader-in-history-is-not-yanked-by-the-stream", std::abs(clipY(s) - y0) < 0.6);

    y0 = clipY(s);
    const auto d0 = s.threadDistanceFromBottom();
    // A snapshot carries the whole answer where a delta carries just the added tail, so this text
    // starts again from the first words.
    std::string healed = "Two things. ";
    healed += repeated("And here is the fuller answer main re-sent whole, wrapping over a good many lines in the document. ", 16);
    s.handle({{"t", "view"},
              {"epoch", 9},
              {"turnId", "scr2"},
              {"seq", ++seq},
              {"state", "reply"},
              {"payload",
               {{"transcript", "what did I miss"},
                {"replyText", healed},
                {"typeRow", true},
                {"scrolled", true},
                {"history", forty()}}}});
    const double d1 = s.threadDistanceFromBottom().value_or(-1);
    // The origin may drift by less than 1.5 while the distance to the bottom grows by more than
    // 40, which shows that the answer grew beneath him. Without an earlier distance the new one
    // must pass 39 by itself, and the -1 fallback fails either way.
    frame.check("thread.a-healing-snapshot-grows-the-answer-without-moving-the-reader",
                std::abs(clipY(s) - y0) < 1.5 && (d0 ? d1 > *d0 + 40 : d1 > 39));
}

double lineHeightOf(Frame& frame, const platform::TextView& view) {
    return view.font().value_or(frame.tokens->serifFont(13)).defaultLineHeight();
}

void wrappedRowChecks(Frame& frame, Surface& s, int& seq) {
    // This value belongs to the layout engine and not to the surface, so what an earlier section
    // left in it could otherwise reach the layout pushed next.
    LayoutEngine::workingIslandExt() = 0;
    pushThread(s, seq, "scr2", std::nullopt, forty());
    // Takes the first text view in the document taller than 42 points, since 12 is taken off
    // before the comparison with 30. Rows outside the built part of the thread have no view and
    // can't be picked.
    const FirstMouseTextView* row = nullptr;
    const auto* scroll = threadScroll(s);
    if (scroll && scroll->documentView())
        for (const auto& child : scroll->documentView()->subviews())
            if (const auto* text = dynamic_cast<const FirstMouseTextView*>(child.get());
                text && std::max(text->bounds().height - 12, 0.0) > 30) {
                row = text;
                break;
            }
    // Records both names as failed, so a missing row shows up in the results instead of leaving
    // two checks out.
    if (!row) {
        frame.check("thread.a-wrapped-history-row-draws-more-than-one-line", false);
        frame.check("thread.a-wrapped-history-row-fills-the-height-the-layout-reserved", false);
        return;
    }
    const double lh = lineHeightOf(frame, *row);
    const double f = fittedHeight(*row);
    frame.check("thread.a-wrapped-history-row-draws-more-than-one-line", f > 1.5 * lh);
    // The text may fall short of the reserved height by half a line at most. With lines of 16 and
    // a row of 48 it must use at least 40, so a row drawn as a single line of 16 fails.
    frame.check("thread.a-wrapped-history-row-fills-the-height-the-layout-reserved", row->rowRect().height - 0.5 * lh <= f);
}

void labelChecks(Frame& frame) {
    const auto font = frame.tokens->serifFont(13);
    const double lh = font.defaultLineHeight();
    const std::string text = repeated("wrap this sentence across several lines ", 4);
    // The sentence repeated four times needs several lines at a width of 180, so the line limit
    // alone decides the measured height.
    auto label = [&](int lines, const std::string& key) {
        auto view = FirstMouseTextView::selectableLabel({0, 0, 180, 90}, text, font, platform::Color::white(), lines, key,
                                                        platform::TextAlignment::natural, false, 0);
        return fittedHeight(*view);
    };
    frame.check("label.lines-zero-is-unlimited", label(0, "probe.0") > 2 * lh);
    frame.check("label.lines-one-still-clamps-to-one-line", label(1, "probe.1") <= 1.3 * lh);
}

// The steps build on each other: a fresh open at the bottom, a scroll to the top, a page spliced
// in there, a visit to both ends, then two resets. Moving one changes what the later ones measure.
void residencyAndDepthChecks(Frame& frame, Surface& s, int& seq) {
    pushThread(s, seq, "deep1", std::nullopt, forty());
    // The document must exceed its window by more than 1200 points, or the oldest row could be
    // built even from the bottom and the eviction checks would show nothing.
    frame.check("residency.the-fixture-outreaches-the-build-band", threadScroll(s) && documentHeight(s) > clipHeight(s) + 1200);
    auto keys = builtKeys(s);
    frame.check("residency.a-fresh-open-builds-the-bottom-of-the-thread-only",
                keys.contains("replyBody") && !keys.contains("hist.0.user") &&
                    s.reader().threadRowViews.size() < s.snapshot().layout.threadRows.size());
    scrollToTop(s);
    // The scroll helper moves just the clip; this call brings the built rows in line with the new
    // position before their keys are read.
    s.updateThreadResidency();
    frame.check("residency.scrolling-to-the-top-materializes-the-oldest-row", builtKeys(s).contains("hist.0.user"));

    const double height = documentHeight(s);
    const auto distance = s.threadDistanceFromBottom();
    const Json older = historyRows("older message ", 60);
    // The seam repeats the first of the 40 rows already held, "message 0", so the page of 60 joins
    // directly above it.
    historyPage(s, false, older, {{"who", "user"}, {"text", rowText("message ", 0)}});
    const auto& rows = s.snapshot().layout.threadRows;
    const auto moved = s.threadDistanceFromBottom();
    // Growth above the reader leaves his distance from the bottom unchanged and pushes his clip
    // origin down, so both are tested along with the new first row.
    frame.check("depth.a-history-page-grows-the-document-above-the-reader",
                documentHeight(s) > height + 1000 && !rows.empty() && rows[0].text == rowText("older message ", 0) && distance &&
                    moved && std::abs(*moved - *distance) < 2 && clipY(s) > 500);
    // Keys count from the oldest row, so the splice renumbers them: "message 0" moves from
    // hist.0.user to hist.60.user, and hist.0.user now names "older message 0", far above the
    // reader.
    keys = builtKeys(s);
    frame.check("depth.residency-follows-the-reader-into-the-splice",
                !keys.contains("hist.0.user") && !keys.contains("hist.20.user") && keys.contains("hist.60.user") &&
                    keys.contains("replyBody"));
    scrollToBottom(s);
    s.updateThreadResidency();
    // Read before leaving the bottom, so that its absence later means eviction and not a row that
    // was never built. The last row is 60 + 39 = 99, odd and so vesk's.
    const bool farEndAtBottom = builtKeys(s).contains("hist.99.vesk");
    scrollToTop(s);
    s.updateThreadResidency();
    keys = builtKeys(s);
    frame.check("residency.the-far-end-is-evicted-a-band-later",
                farEndAtBottom && !keys.contains("hist.99.vesk") && keys.contains("hist.0.user"));

    // The seam matches none of the held rows, so the older page can't be joined and the thread
    // starts at "message 0" again.
    historyPage(s, true, older, {{"who", "user"}, {"text", "a row the head does not hold"}});
    const auto& head = s.snapshot().layout.threadRows;
    frame.check("depth.a-broken-seam-shows-the-head-alone-not-a-hole", !head.empty() && head[0].text == rowText("message ", 0));
    historyPage(s, true, Json::array(), Json());
    frame.check("depth.a-reset-page-retracts-the-accumulation", s.history().olderRows.empty() && !s.history().olderSeam);
}

// An empty reply marked pending with a working line puts the indicator in the thread; the first
// delta of the same turn then has to remove it.
void pendingIndicatorChecks(Frame& frame, Surface& s, int& seq) {
    s.handle({{"t", "view"},
              {"epoch", 9},
              {"turnId", "h8"},
              {"seq", ++seq},
              {"state", "reply"},
              {"payload",
               {{"transcript", "can you pull the Q3 numbers together?"},
                {"replyText", ""},
                {"pending", true},
                {"workingLine", "Reading the Q3 planning thread"},
                {"typeRow", true},
                {"scrolled", true},
                {"history", forty()}}}});
    // The delta below may destroy the row. The weak handle can be asked whether it still exists,
    // while the raw pointer is afterwards tested for null and not followed.
    const platform::WeakHandle<PendingRowView> held = s.reader().pendingRowView;
    const PendingRowView* row = held.get();
    if (!row) {
        frame.check("pending.the-thread-indicator-is-built-into-the-document", false);
        frame.check("pending.the-thread-indicator-carries-the-line-it-was-given", false);
    } else {
        frame.check("pending.the-thread-indicator-is-built-into-the-document", isDescendant(row, threadScroll(s)));
        frame.check("pending.the-thread-indicator-carries-the-line-it-was-given", row->line == "Reading the Q3 planning thread");
    }
    frame.check("pending.the-thread-indicator-paints-through-the-surface", row && row->glyphSource.get() == &s.view());
    replyDelta(s, seq, "h8", "Revenue landed at $2.1M");
    // A torn-down row may be gone altogether; one still alive must hang nowhere.
    frame.check("pending.the-first-words-take-the-thread-indicator-down",
                row && !s.reader().pendingRowView && (!held || !held.get()->superview()));
}

} // namespace

void pendingThreadIndicatorChecks(Frame& frame) {
    auto& live = liveFixtures(frame);
    pendingIndicatorChecks(frame, pearlSurface(live), live.pearlSeq);
}

// The opening has to run first: the deltas that follow are addressed to the turn it leaves open.
void threadReaderChecks(Frame& frame) {
    auto& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    openingChecks(frame, s, live.pearlSeq);
    streamingChecks(frame, s, live.pearlSeq);
}

// Each surface section pushes its own snapshot first, so neither relies on where the reader was
// left; the label checks touch no surface.
void threadRowResidencyChecks(Frame& frame) {
    auto& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    wrappedRowChecks(frame, s, live.pearlSeq);
    labelChecks(frame);
    residencyAndDepthChecks(frame, s, live.pearlSeq);
}

} // namespace notch::selfcheck
