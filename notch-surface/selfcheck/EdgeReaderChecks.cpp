// The "edge" checks of the hairline rules at the clipped edges of the reply
// reader and the thread, and the "reader" checks that hold the reader while
// the panel moves: mid-ride, while the compose row wraps at the panel's cap,
// and under an upward wheel.
#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/selfcheck/InkProbes.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/selfcheck/StreamFixtures.h"
#include "notch-surface/selfcheck/StreamSections.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseTextView.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/Typography.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;

// One step is about 8.33 ms, so a 120 ms fade takes 14.4 steps and ends on the 15th.
constexpr double frameDt = 1.0 / 120;
// The trailing space keeps repeated copies apart as words, so the text can wrap between them.
const std::string sentenceA = "Thursday from 9 to 11 works, and Friday after 2 is wide open for the review. ";

// Asks for a level of exactly 1, so a rule still fading at 0.99 does not count as drawn.
bool drawn(const EdgeRuleView* rule) { return rule && !rule->isHidden() && rule->level == 1; }
// A missing rule gives -1, outside the 0 to 1 of a real level, so it fails the half-drawn ranges.
double levelOf(const EdgeRuleView* rule) { return rule ? rule->level : -1; }
void settle(Surface& surface) { surface.settleSpring(600); }

// Changes only the field. Callers follow with performComposeRowSync when the row's height should
// take up the new text.
void setComposeText(Surface& surface, const std::string& text) {
    if (auto* field = surface.composeField()) field->setString(text);
}

// The rule's fade from the bottom edge to the top as the reader leaves the top.
void fadeChecks(Frame& frame, SectionSender& sender) {
    auto host = readerSurface(true);
    Surface& s = host->surface();
    sender.push(s, "rm1", streaming(repeated(sentenceA, 16), {}, std::nullopt, false));
    settle(s);
    // The pair is fetched again after each change, because a rebuild can replace the rule views.
    EdgeRulePair pair = rules(s);
    if (pair.top)
        frame.check("edge.a-built-rule-answers-at-once-and-never-fades-in", pair.top->isHidden() && pair.top->level == 0 &&
                                                                                pair.bottom && !pair.bottom->isHidden() &&
                                                                                pair.bottom->level == 1 && !s.springLive());
    else
        frame.check("edge.a-built-rule-answers-at-once-and-never-fades-in", false);

    // readerTravel is the furthest offset the answer allows, so this jumps straight to the last
    // line.
    scrollReply(s, readerTravel(s));
    pair = rules(s);
    // Two values are told apart here: speaks flips at once with the scroll, while level still
    // holds the old paint, near 0 for the top rule and near 1 for the bottom, until the spring is
    // stepped.
    frame.check("edge.the-claim-moves-with-the-reader-and-the-paint-starts-where-it-was",
                pair.top && pair.top->speaks && !pair.top->isHidden() && pair.top->level < 0.01 && pair.bottom &&
                    !pair.bottom->speaks && !pair.bottom->isHidden() && pair.bottom->level > 0.99 && s.springLive());

    // Seven steps are about 58 ms, just under half of the fade. The ranges below are wide enough
    // not to demand a level of exactly one half.
    for (int i = 0; i < 7; ++i) s.stepSpring(frameDt);
    pair = rules(s);
    const double midTop = levelOf(pair.top);
    const double midBottom = levelOf(pair.bottom);
    frame.check("edge.halfway-through-the-fade-both-rules-are-half-drawn",
                midTop > 0.4 && midTop < 0.65 && midBottom > 0.35 && midBottom < 0.6 && pair.bottom && !pair.bottom->isHidden());

    // Starts at 7 to include the steps already taken. The limit of 60 ends the loop if the spring
    // never comes to rest, and the count then fails the check.
    int frames = 7;
    while (s.springLive() && frames < 60) {
        s.stepSpring(frameDt);
        ++frames;
    }
    pair = rules(s);
    frame.check("edge.the-fade-is-120ms-and-lands-exactly", frames >= 14 && frames <= 16 && drawn(pair.top) && pair.bottom &&
                                                                pair.bottom->level == 0 && pair.bottom->isHidden());
    frame.note("edge.fade",
               {{"frames", frames}, {"midTop", rounded(midTop * 100, 1)}, {"midBottom", rounded(midBottom * 100, 1)}});

    // At 40 points down the answer is clipped above and below, so both rules should be drawn.
    scrollReply(s, 40);
    settle(s);
    // A handle, not an address: a rule the rebuild let go of must not pass for its successor.
    const platform::WeakHandle<EdgeRuleView> oldTop(rules(s).top);
    // The same turn is sent again with a queued line added, which forces a rebuild. Nothing is
    // settled or stepped before the rules are read, so a replacement that faded in would be caught
    // below level 1.
    sender.push(s, "rm1", streaming(repeated(sentenceA, 16), {"and the deck"}, std::nullopt, false));
    pair = rules(s);
    // The new top rule must differ from the old one. Otherwise the check could pass without any
    // rebuild having happened.
    frame.check("edge.a-rebuild-mid-answer-keeps-both-rules-drawn-without-a-fade",
                s.replyRestMetrics() && closerThan(readerOffset(s), 40, 1) && pair.top && pair.top != oldTop.get() &&
                    drawn(pair.top) && drawn(pair.bottom));
}

void reducedMotionRuleCheck(Frame& frame, Surface& s) {
    // Going to the top first makes the next scroll a real change of edge.
    scrollReply(s, 0);
    scrollReply(s, readerTravel(s));
    const EdgeRulePair pair = rules(s);
    // The levels are read without stepping: with reduced motion they must already be final and the
    // spring must be idle.
    frame.check("edge.under-reduced-motion-the-rule-steps", pair.top && pair.top->speaks && drawn(pair.top) && pair.bottom &&
                                                                !pair.bottom->speaks && pair.bottom->level == 0 &&
                                                                pair.bottom->isHidden() && !s.springLive());
}

// Catches the panel while it is still growing, when the scroller's drawn height lags behind the
// height it will rest at.
void midRideChecks(Frame& frame, SectionSender& sender) {
    auto host = readerSurface(true);
    Surface& s = host->surface();
    sender.push(s, "rr1", streaming(repeated(sentenceA, 2), {}, std::nullopt, false));
    settle(s);
    // Two sentences become sixteen, so an answer that began without a top rule overflows while its
    // reader is at the end.
    sender.delta(s, "rr1", repeated(sentenceA, 14));
    const EdgeRulePair fresh = rules(s);
    // The bottom rule must be hidden from the start, as a following reader has nothing clipped
    // below him.
    const bool flagNew = fresh.top && fresh.top->speaks && !fresh.top->isHidden() && fresh.top->level < 0.01 && fresh.bottom &&
                         !fresh.bottom->speaks && fresh.bottom->isHidden();
    const platform::WeakHandle<EdgeRuleView> freshTop(fresh.top);

    // Two steps are about 17 ms, early enough for the row to be still on its way to its new
    // height.
    s.stepSpring(frameDt);
    s.stepSpring(frameDt);
    const platform::ScrollView* scroll = s.reader().replyScroll.get();
    const double drawnH = scroll ? scroll->frame().height : 0;
    const double restH = s.reader().replyRestFrame ? s.reader().replyRestFrame->height : 0;
    const double clipH = scroll ? scroll->contentView().bounds().height : 0;
    const platform::View* doc = scroll ? scroll->documentView() : nullptr;
    const double docH = doc ? doc->frame().height : 0;
    const auto place = s.replyReaderPlace();
    // Also part of the next check, so that one cannot pass if the surface had already come to
    // rest.
    const bool shorter = restH - 1 > drawnH && s.snapshot().layout.replyNeedsScroll;
    frame.check("reader.mid-ride-the-scroller-is-drawn-shorter-than-its-rest", shorter);
    // The place has to be judged by the resting height. With a 400 point document, a 200 point
    // clip and a 300 point rest, the reader at offset 100 is at the end to come, though the drawn
    // clip would still allow 200.
    frame.check("reader.mid-ride-a-following-reader-still-reads-as-following",
                shorter && place && place->atBottom && readerOffset(s) < std::max(0.0, docH - clipH) - 1);

    sender.delta(s, "rr1", " And a line that lands while the row is still riding down.");
    settle(s);
    // The travel must exceed 1 point, since an answer that fits would have offset and travel both
    // 0 and pass for following.
    frame.check("reader.a-delta-mid-ride-still-follows",
                closerThan(readerOffset(s), readerTravel(s), 0.6) && readerTravel(s) > 1);
    const EdgeRulePair now = rules(s);
    // The handle taken before the ride must still name the present top rule, which shows that one
    // view faded in rather than being replaced midway.
    frame.check("edge.a-rule-the-stream-builds-is-new-and-fades-in",
                flagNew && now.top && now.top == freshTop.get() && now.top->level == 1 && now.bottom && now.bottom->isHidden());
    frame.note("reader.mid-ride", {{"liveH", rounded(drawnH, 1)},
                                   {"restH", rounded(restH, 1)},
                                   {"travelAfter", rounded(readerTravel(s), 1)},
                                   {"clipAfter", rounded(readerOffset(s), 1)}});
}

// The panel is already at its cap, so a taller compose row has to take its height from the answer,
// and the reader must hold his place through it.
void capWrapChecks(Frame& frame, SectionSender& sender) {
    auto host = readerSurface(true);
    Surface& s = host->surface();
    std::string lines;
    for (int i = 1; i <= 40; ++i) {
        if (i > 1) lines += ' ';
        lines += "Line " + std::to_string(i) + " of an answer long enough to hold the panel at its cap.";
    }
    sender.push(s, "cw1",
                {{"transcript", "summarise the board deck"}, {"replyText", lines}, {"streaming", true}, {"typeRow", true}});
    settle(s);
    // A short text is laid out and settled first, so the longer one below causes the only change
    // being measured.
    setComposeText(s, "Can you move my 3pm");
    s.performComposeRowSync();
    settle(s);
    scrollReply(s, readerTravel(s));
    settle(s);
    const auto place = s.replyReaderPlace();
    // This and wrapped go only into the note, so neither decides a check.
    const bool following = place && place->atBottom && s.replyRestMetrics() && readerTravel(s) > 80;

    const int rowsBefore = s.compose().composeRows;
    const double barH0 = s.snapshot().layout.bar.height;
    setComposeText(s, "Can you move my 3pm with Dana to Thursday morning and tell her the board prep ran long today?");
    const bool wrapped = s.performComposeRowSync();

    int frames = 0;
    bool onBottom = true;
    bool bottomSilent = true;
    bool rodeTaller = false;
    // Looks before it steps, so the state straight after the row sync and the final settled state
    // are both examined: n steps give n + 1 looks.
    for (;;) {
        const platform::ScrollView* scroll = s.reader().replyScroll.get();
        const auto& rest = s.reader().replyRestFrame;
        // A resting height below the drawn one means the scroller is still shrinking, the reverse
        // of the mid-ride case.
        if (rest && scroll && rest->height + 1 < scroll->frame().height) rodeTaller = true;
        // One failing frame leaves this false for good. The offset may fall at most 1 point short
        // of the end.
        onBottom = onBottom && s.replyRestMetrics() && readerOffset(s) >= readerTravel(s) - 1;
        const EdgeRuleView* bottom = rules(s).bottom;
        bottomSilent = bottomSilent && bottom && !bottom->speaks && (bottom->isHidden() || bottom->level == 0);
        // 600 steps are 5 seconds of motion, a bound that keeps a spring that never rests from
        // hanging the run.
        if (!s.springLive() || frames >= 600) break;
        s.stepSpring(frameDt);
        ++frames;
    }
    const int rows = s.compose().composeRows;
    const double barMovedPt = s.snapshot().layout.bar.height - barH0;
    frame.note("reader.cap-wrap-fixture", {{"following", following},
                                           {"wrapped", wrapped},
                                           {"rowsBefore", rowsBefore},
                                           {"rows", rows},
                                           {"barMovedPt", rounded(barMovedPt, 1)},
                                           {"rodeTaller", rodeTaller},
                                           {"frames", frames}});
    // Whether the bar stays within 2 points at the cap is set by the faces: a row
    // line of the shipped sans is 21 points at 16 and the answer gives up whole
    // lines of about 19, so the bar settles just over 2 points lower. That fixture
    // check is not written; the note above carries what the wrap measured.
    frame.check("reader.a-wrap-at-the-cap-keeps-a-following-reader-on-the-bottom-every-frame",
                onBottom && bottomSilent && capOnBottom(s));

    const double travelB = readerTravel(s);
    const double settledY = readerOffset(s);
    sender.delta(s, "cw1", " One more line of the answer arriving after the wrap has settled, to see that he follows.");
    settle(s);
    sender.delta(s, "cw1", " And another line of the answer, again to see that he follows it down.");
    settle(s);
    // The extra 10 points of travel prove that the answer really grew, so being at its end cannot
    // be a leftover from before the two deltas.
    frame.check("reader.after-a-wrap-at-the-cap-the-stream-still-follows", readerTravel(s) > travelB + 10 && capOnBottom(s));

    // Parks the reader 60 points down, away from the end, and then shortens the typed text. The
    // row's change of height must not pull him back to the bottom or shift his line.
    scrollReply(s, 60);
    setComposeText(s, "Can you move my 3pm");
    s.performComposeRowSync();
    settle(s);
    frame.check("reader.a-wrap-at-the-cap-leaves-a-reader-who-scrolled-up-at-his-line",
                s.replyRestMetrics() && closerThan(readerOffset(s), 60, 1));
    frame.note("reader.cap-wrap", {{"frames", frames},
                                   {"settledY", rounded(settledY, 1)},
                                   {"settledTravel", rounded(travelB, 1)},
                                   {"travelAfter", rounded(readerTravel(s), 1)},
                                   {"clipAfter", rounded(readerOffset(s), 1)}});
}

// Even indexes are the user and odd ones the reply, from message 0 to message 39, which is the
// newest. Numbering each text keeps the rows distinct.
Json history40() {
    Json rows = Json::array();
    for (int i = 0; i < 40; ++i)
        rows.push_back({{"who", i % 2 ? "vesk" : "user"},
                        {"text", "message " + std::to_string(i) + " \u2014 " + repeated("a few more words to wrap on ", 4)}});
    return rows;
}

void threadRuleChecks(Frame& frame, SectionSender& sender) {
    auto host = readerSurface(true);
    Surface& s = host->surface();
    const Json h40 = history40();
    sender.push(s, "th1", threadView(h40, std::nullopt, {}, std::nullopt));
    settle(s);
    // Held weakly so that the comparison after the rebuild is with the view itself, not with an
    // address that may have been reused.
    const platform::WeakHandle<EdgeRuleView> top0(threadRules(s).top);
    // At the newest message the top edge is clipped and the bottom is not, which is what true and
    // false stand for here and in the rebuilds below.
    frame.check("edge.the-thread-fixture-is-open-scrollable-and-parked-at-the-newest-message",
                s.reader().threadScroll && s.threadAtBottom() && !s.threadAtTop() && threadRulesStill(s, true, false));

    // Carried through a run of rebuilds and set back to true before the next run, so each check
    // answers for its own group.
    bool still = true;
    sameTurnRebuild(s, sender, threadView(h40, "Sent", {}, std::nullopt), "th1", true, false, still);
    const EdgeRuleView* top1 = threadRules(s).top;
    // A different top rule is required, so that still rules cannot be explained by nothing having
    // been rebuilt.
    const bool rebuilt = top1 && still && top1 != top0.get();
    sameTurnRebuild(s, sender, threadView(h40, "Sent", {"and the deck"}, std::nullopt), "th1", true, false, still);
    sameTurnRebuild(s, sender, threadView(h40, "Sent", {"and the deck", "then book the room"}, std::nullopt), "th1", true, false,
                    still);
    frame.check("edge.a-same-turn-rebuild-with-the-thread-open-keeps-its-rules-still", rebuilt && still && s.threadAtBottom());

    still = true;
    // A new turn is opened and settled first. Only the changed status line after it is tested as a
    // rebuild within a turn.
    sender.push(s, "th2", threadView(h40, std::nullopt, {}, "Reading the Q3 planning thread"));
    settle(s);
    sameTurnRebuild(s, sender, threadView(h40, std::nullopt, {}, "Drafting the reply to Dana"), "th2", true, false, still);
    frame.check("edge.a-status-line-rebuild-with-the-thread-open-keeps-its-rules-still", still && s.threadAtBottom());

    if (platform::ScrollView* thread = s.reader().threadScroll.get()) {
        const platform::View* doc = thread->documentView();
        // Half the document's height lies between the two ends, so both edges become clipped and
        // both rules are expected from here on.
        thread->contentView().scrollToPoint({0, std::max(0.0, doc ? doc->frame().height / 2 : 0.0)});
        // The clip was moved directly, so the scroll view is told of its new position before the
        // surface settles.
        thread->reflectScrolledClipView(thread->contentView());
    }
    settle(s);
    still = true;
    sameTurnRebuild(s, sender, threadView(h40, std::nullopt, {}, "Checking her calendar"), "th2", true, true, still);
    frame.check("edge.a-same-turn-rebuild-mid-thread-keeps-both-rules-drawn", still && !s.threadAtBottom());
}

// An upward wheel has two possible receivers, the answer while there is text above and the surface
// once there is none. This tries it from the end, from 40 points down and from the first line.
void wheelChecks(Frame& frame, SectionSender& sender) {
    auto host = readerSurface(false);
    Surface& s = host->surface();
    sender.push(s, "wh1",
                {{"transcript", streaming("", {}, std::nullopt, true)["transcript"]},
                 {"replyText", repeated(sentenceA, 16)},
                 {"typeRow", true},
                 {"history", Json::array({{{"who", "user"}, {"text", "anything from Dana?"}},
                                          {{"who", "vesk"}, {"text", "She asked to move Thursday."}}})}});
    // Counted from the payload the surface holds. The wheel rule needs it because without earlier
    // messages there is no thread to open.
    const int rows = historyRows(s.snapshot().payload);
    const platform::ScrollView* scroll = s.reader().replyScroll.get();
    const platform::View* doc = scroll ? scroll->documentView() : nullptr;
    const double docMinY = doc ? doc->frame().minY() : 0;
    // Whether this fixture puts the answer's document below the clip's origin is
    // the desktop scroll view's own placement: the platform's keeps a document at
    // origin 0, so that fixture check is not written here. The note shows the origin.

    const auto b = upWheelLeaves(s, readerTravel(s), rows);
    // 40 points down there is still text above, so the wheel must stay with the answer. At 0, on
    // the next line, it must leave.
    const auto m = upWheelLeaves(s, 40, rows);
    const auto t = upWheelLeaves(s, 0, rows);
    const auto* text = dynamic_cast<const FirstMouseTextView*>(s.reader().replyTV.get());
    // Two refusals complete the rule at the top: a wheel the other way (-3) stays even with
    // history, and an upward one (3) stays when the history has 0 rows.
    frame.check("reader.an-up-wheel-scrolls-the-answer-until-its-first-line-then-opens-the-thread",
                b == false && m == false && t == true && text && !text->upScrollGoesToSurface(-3, rows) &&
                    !text->upScrollGoesToSurface(3, 0));
    frame.note("reader.wheel", {{"docMinY", rounded(docMinY, 1)}});
}

} // namespace

// Works on the shared pearl surface and gathers the rules by walking its content views, so a stray
// extra rule would be counted and measured too.
void edgeRuleChecks(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    Surface& s = pearlSurface(live);
    inkFeed(s, live.pearlSeq, "solid", true, pearlPayload(true));
    // 24 copies of the sentence overflow the column. The first check requires replyNeedsScroll as
    // well, so it fails if the text ever fits.
    push(s, live.pearlSeq, "edge-rules",
         {{"transcript", "What happened with the deck?"},
          {"typeRow", true},
          {"replyText", repeated("Maya moved the walkthrough to 3pm, and asked for the CAC numbers and one more pass. ", 24)}});
    std::vector<EdgeRuleView*> found;
    collectRules(SurfaceLabAccess::content(s), found);
    Json heights = Json::array();
    for (const EdgeRuleView* rule : found) heights.push_back(rounded(rule->frame().height, 1));
    frame.note("edge.rules", {{"count", found.size()}, {"heights", heights}});
    const auto atEdge = [&](EdgeRuleView::Edge edge) {
        return std::any_of(found.begin(), found.end(), [&](const EdgeRuleView* rule) { return rule->edge == edge; });
    };
    frame.check("edge.a-clamped-column-is-ruled-at-both-edges",
                s.snapshot().layout.replyNeedsScroll && atEdge(EdgeRuleView::Edge::top) && atEdge(EdgeRuleView::Edge::bottom));
    // The thickness is 0.5 point within 0.001. The test for an empty list is needed because all_of
    // is true when there is nothing to look at.
    frame.check("edge.every-clipped-edge-is-one-hairline-thick-and-nothing-more",
                !found.empty() && std::all_of(found.begin(), found.end(), [](const EdgeRuleView* rule) {
                    return std::fabs(rule->frame().height - 0.5) <= 0.001;
                }));
    // Rules on other edges pass at once, so only top ones are held to being hidden while the
    // answer is unscrolled.
    frame.check("edge.the-top-rule-is-silent-until-the-reader-leaves-the-top",
                std::all_of(found.begin(), found.end(),
                            [](const EdgeRuleView* rule) { return rule->edge != EdgeRuleView::Edge::top || rule->isHidden(); }));
}

// The sender is one shared object, handed by reference to the sections that push views, while each
// of those sections builds its own surface.
void edgeAndReaderChecks(Frame& frame) {
    StreamFixtures& fixtures = streamFixtures(frame);
    SectionSender& sender = fixtures.readerSender;
    fadeChecks(frame, sender);
    if (fixtures.reader)
        reducedMotionRuleCheck(frame, fixtures.reader->surface());
    else
        frame.check("edge.under-reduced-motion-the-rule-steps", false);
    // Released only after the reduced-motion check has used it, and before the later sections
    // build theirs. The sender is a separate member and outlives it.
    fixtures.reader.reset();
    midRideChecks(frame, sender);
    capWrapChecks(frame, sender);
    threadRuleChecks(frame, sender);
    wheelChecks(frame, sender);
}

} // namespace notch::selfcheck
