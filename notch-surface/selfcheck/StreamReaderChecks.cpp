// The "stream" checks of a streamed answer sliding the pinned stack, and the
// "reader" checks of the reply reader's place: the rules of its placement, a
// following reader and one who scrolled up, through deltas, a held selection,
// queued bubbles, receipts, the final snapshot and new turns.
#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/selfcheck/StreamFixtures.h"
#include "notch-surface/selfcheck/StreamSections.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/NotchView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

std::optional<Rect> replyBody(const Surface& surface) { return surface.snapshot().layout.control("replyBody"); }

// Anything but the reader and the copy chip, hidden or not, over the answer.
bool pinnedUnder(const Surface& surface, const Rect& body) {
    // The body shrinks by one point on each side, so a view that only touches its edge, or laps
    // over it by less than a point, does not count as lying under the answer.
    const Rect inner = body.insetBy(1, 1);
    const platform::View* reply = surface.reader().replyScroll.get();
    const platform::View* chip = surface.reader().copyChip.get();
    for (const auto& sub : surface.content().subviews()) {
        if (sub.get() == reply || sub.get() == chip) continue;
        if (!sub->frame().intersection(inner).isEmpty()) return true;
    }
    return false;
}

// Opens turn s1 as a pending question and streams two deltas into it, on a surface that goes away
// on return. Each delta is judged by how far the answer's bottom edge and the compose row moved
// from where they stood just before it.
void streamFixtureChecks(Frame& frame) {
    HostSurface host;
    Surface& s = host.surface();
    host.send(surfaceGeometryMessage(982));
    host.send(composeSurfaceConfig());
    host.send({{"t", "view"}, {"epoch", 1}, {"turnId", "s1"}, {"seq", 1}, {"state", "reply"}, {"payload", pendingWithChip()}});
    const auto b0 = replyBody(s);
    const auto r0 = composeRowFrame(s);
    // Proves the starting state first: without a body, a row and something pinned below the reply,
    // the slide checks would have nothing to move.
    frame.check("stream.the-fixture-really-built-a-pinned-stack",
                b0 && b0->height > 0 && r0 && r0->height > 0 && !s.reader().pinnedBelowReply.empty());

    const auto delta = [&](int seq, const std::string& text) {
        host.send({{"t", "replyDelta"}, {"epoch", 1}, {"turnId", "s1"}, {"seq", seq}, {"text", text}});
    };
    delta(2, "yep \u2014 cleaner:\n\nAlso \u2014 we officially launched publicly and it is spreading fast.");
    const auto b1 = replyBody(s);
    const auto r1 = composeRowFrame(s);
    // Growth is taken at the bottom edge of the body, the edge the row has to keep its distance
    // from. A missing body gives 0, which fails the check for more than 20 points.
    const double growth = b0 && b1 ? b1->maxY() - b0->maxY() : 0;
    frame.check("stream.the-streamed-answer-really-grew-the-column", b0 && b1 && growth > 20);
    frame.check("stream.the-pending-voiceover-element-retired-with-the-words", !s.reader().pendingA11yView);
    frame.check("stream.the-compose-row-slides-by-exactly-the-answers-growth",
                r0 && r1 && b1 && std::fabs(r1->minY() - (r0->minY() + growth)) < 0.5);
    frame.check("stream.nothing-pinned-is-left-under-the-streamed-answer", b1 && !pinnedUnder(s, *b1));

    delta(3, "\n\nOne more paragraph, so the second delta moves the column a second time.");
    const auto b2 = replyBody(s);
    const auto r2 = composeRowFrame(s);
    // Measured from b1 and r1, not from the resting frames. If the deltas add 40 and then 20
    // points, the row must end 60 below its first place; a slide restarted from rest would put it
    // at 20 and fail here.
    frame.check("stream.a-second-delta-slides-from-the-slid-position",
                b1 && b2 && r1 && r2 && b2->maxY() > b1->maxY() + 5 &&
                    std::fabs(r2->minY() - (r1->minY() + (b2->maxY() - b1->maxY()))) < 0.5);
    const auto& controls = s.view().controls;
    frame.check("stream.the-pending-glyph-retired-when-the-words-arrived",
                !controls.count("pendingOrb") && !controls.count("workingLine"));
}

// The placement rules of the reply reader, read on sample documents: a reader
// at its bottom within one point follows, a following reader lands on the new
// bottom, and one who scrolled up keeps his origin within the travel.
void readerRuleChecks(Frame& frame) {
    struct Doc {
        double docH, viewH;
    };
    const std::vector<Doc> fits = {{0, 50}, {120, 200}, {200, 200}};
    bool fitsAtBottom = true;
    // The origin is 0 throughout. A document no taller than its view has no travel, so its top is
    // also its bottom, even when it is empty or fills the view exactly.
    for (const Doc& d : fits) fitsAtBottom = fitsAtBottom && Surface::readerAtBottom(0, d.docH, d.viewH);
    frame.check("reader.a-document-that-fits-is-at-its-bottom", fitsAtBottom);

    struct Offset {
        double y, docH, viewH;
        bool atBottom;
    };
    // A 500 point document in a 200 point view travels 300, so 299 is still at the bottom and
    // 298.99 is not. The 100 in 200 rows pin the travel at zero: measured from -100 instead, -1.01
    // would wrongly count as the bottom. The last row has a travel of 100.5 and sits exactly one
    // point short.
    const std::vector<Offset> offsets = {{299, 500, 200, true},    {298.99, 500, 200, false}, {300, 500, 200, true},
                                         {340, 500, 200, true},    {0, 500, 200, false},      {-1, 100, 200, true},
                                         {-1.01, 100, 200, false}, {99.5, 300.5, 200, true}};
    bool tolerance = true;
    for (const Offset& o : offsets) tolerance = tolerance && Surface::readerAtBottom(o.y, o.docH, o.viewH) == o.atBottom;
    frame.check("reader.at-the-bottom-is-one-point-of-tolerance-and-no-more", tolerance);

    // The travels here are 300, 0, 0.5 and 1052. A following reader must get exactly that number
    // whatever his old origin was, so 0, 40 and 5000 all give 300 for the first document.
    const std::vector<Doc> docs = {{500, 200}, {100, 200}, {200.5, 200}, {1232, 180}};
    bool follows = true;
    for (const Doc& d : docs)
        for (const double y : {0.0, 40.0, 5000.0})
            follows = follows && Surface::readerOrigin({y, true}, d.docH, d.viewH) == std::max(0.0, d.docH - d.viewH);
    frame.check("reader.a-following-reader-lands-on-the-new-bottom", follows);

    bool clamped = Surface::ReaderPlace::following() == Surface::ReaderPlace{0, true};
    for (const Doc& d : docs)
        for (const double y : {-30.0, 0.0, 40.0, 299.0, 5000.0}) {
            const double travel = std::max(0.0, d.docH - d.viewH);
            // For the first document -30 becomes 0, 40 and 299 stay, and 5000 becomes 300; for the
            // third, 40 is cut to its travel of 0.5. The comparison is exact, with no tolerance.
            clamped = clamped && Surface::readerOrigin({y, false}, d.docH, d.viewH) == std::min(std::max(0.0, y), travel);
        }
    frame.check("reader.a-reader-who-scrolled-up-keeps-his-origin-clamped-to-the-travel", clamped);
}

// Walks one reader surface through three turns, in an order that matters: each step starts from
// the scroll place and the text the step before left behind. The surface and its counter live in
// the shared fixtures, so they are still there after this returns.
void readerFixtureChecks(Frame& frame) {
    StreamFixtures& fixtures = streamFixtures(frame);
    fixtures.reader = readerSurface(false);
    Surface& s = fixtures.reader->surface();
    SectionSender& sender = fixtures.readerSender;
    const std::string answer = repeated("Thursday from 9 to 11 works, and Friday after 2 is wide open for the review. ", 16);
    // Mirrors the text the surface should hold by now. Later snapshots send the whole answer
    // again, and without the deltas added here they would shorten it and move the reader for the
    // wrong reason.
    std::string running = answer;
    const auto delta = [&](const std::string& text) {
        sender.delta(s, "rd1", text);
        running += text;
    };
    const auto needsScroll = [&] { return s.snapshot().layout.replyNeedsScroll; };
    const auto metrics = [&] { return s.replyRestMetrics().has_value(); };
    const auto offset = [&] { return readerOffset(s); };
    const auto travel = [&] { return readerTravel(s); };

    sender.push(s, "rd1", streaming(answer, {}, std::nullopt, false));
    // More than 80 points of travel leaves the origin of 40 used below well away from both ends,
    // so keeping the place cannot be confused with snapping to the top or following to the bottom.
    const double travel0 = travel();
    frame.check("reader.the-fixture-is-a-clamped-answer-with-somewhere-to-scroll",
                s.reader().replyScroll && travel0 > 80 && needsScroll());
    frame.check("reader.a-new-turn-reads-from-the-first-line", readerAtTop(s));

    scrollReply(s, travel0);
    bool following = true;
    for (int i = 0; i < 3; ++i) {
        delta(" And one more line of the answer, number " + std::to_string(i) + ", arriving while he watches it arrive.");
        following = following && closerThan(offset(), travel(), 0.6);
    }
    // The travel must really have grown; otherwise an offset that never moved would pass as
    // following.
    following = following && travel() > travel0 + 10;
    frame.check("reader.a-reader-at-the-bottom-follows-the-stream", following);

    scrollReply(s, 40);
    bool kept = true;
    for (int i = 0; i < 3 && kept; ++i) {
        delta(" Still more of the answer, line " + std::to_string(i) + ", landing below a reader who is not looking there.");
        // The first delta's place and the second's must both hold before the third goes.
        if (i < 2) kept = closerThan(offset(), 40, 0.6);
    }
    frame.check("reader.a-reader-who-scrolled-up-is-not-yanked-by-the-stream",
                kept && metrics() && closerThan(offset(), 40, 0.6));

    platform::TextView* text = s.reader().replyTV.get();
    if (text) text->setSelectedRange({10, 24});
    delta(" A delta while he holds a selection.");
    // Fetched again, since the check has to look at the text view the surface holds after the
    // delta, which need not be the one selected in.
    text = s.reader().replyTV.get();
    frame.check("reader.a-selection-and-the-place-both-survive-a-delta",
                text && text->selectedRange() == platform::TextRange{10, 24} && closerThan(offset(), 40, 0.6));
    // Clears the selection so that the rebuild checks below depend on the scroll place alone.
    if (text) text->setSelectedRange({0, 0});

    // Remembers the scroll view from before the push. The next check wants a different one in its
    // place, because the checks of a place surviving a rebuild mean nothing if the old view simply
    // stayed.
    const platform::WeakHandle<platform::ScrollView> before(s.reader().replyScroll.get());
    sender.push(s, "rd1", streaming(running, {queuedFollowUp}, std::nullopt, false));
    frame.check("reader.the-queued-bubble-really-rebuilt-the-answer",
                s.reader().replyScroll && s.reader().replyScroll.get() != before.get() && needsScroll());
    frame.check("reader.a-queued-bubble-keeps-a-reader-who-scrolled-up-at-his-line", metrics() && closerThan(offset(), 40, 1));
    sender.push(s, "rd1", streaming(running, {queuedFollowUp}, "Sent", false));
    frame.check("reader.a-receipt-keeps-a-reader-who-scrolled-up-at-his-line", metrics() && closerThan(offset(), 40, 1));

    // Back to the bottom, which makes him a following reader again for the next three checks. They
    // also ask for travel where a snapshot is pushed, as with none the top and the bottom would be
    // the same offset.
    scrollReply(s, travel());
    sender.push(s, "rd1", streaming(running, {queuedFollowUp, "and the deck"}, std::nullopt, false));
    frame.check("reader.a-queued-bubble-keeps-a-following-reader-at-the-bottom",
                travel() > 1 && closerThan(offset(), travel(), 0.6));
    delta(" The next line after the rebuild.");
    frame.check("reader.a-following-reader-still-follows-after-a-rebuild", closerThan(offset(), travel(), 0.6));
    sender.push(s, "rd1", streaming(running, {queuedFollowUp, "and the deck"}, std::nullopt, true));
    frame.check("reader.the-final-snapshot-keeps-a-following-reader-at-the-bottom",
                travel() > 1 && closerThan(offset(), travel(), 0.6));
    // A new origin of 60, not the earlier 40, so a place remembered from before would miss by 20
    // points and fail.
    scrollReply(s, 60);
    sender.push(s, "rd1", streaming(running, {queuedFollowUp, "and the deck"}, "Booked", true));
    frame.check("reader.the-final-snapshot-keeps-a-reader-who-scrolled-up-at-his-line", metrics() && closerThan(offset(), 60, 1));

    // The reader stood at 60 on the last turn, so being at the top now shows that the new turn id
    // dropped his place.
    sender.push(s, "rd2", streaming(answer, {}, std::nullopt, false));
    frame.check("reader.a-new-turn-starts-at-the-first-line-again", readerAtTop(s));

    // Only the transcript is borrowed, so the pending push and the answer push carry the same
    // question as the other turns.
    const Json question = streaming("", {}, std::nullopt, true)["transcript"];
    sender.push(s, "rd3", {{"transcript", question}, {"replyText", ""}, {"pending", true}, {"typeRow", true}});
    // Same turn id as the pending push, with the whole answer in one snapshot and no delta
    // between. The scroll requirement below keeps a short answer, which can only be at its top,
    // from passing.
    sender.push(s, "rd3", {{"transcript", question}, {"replyText", answer}, {"typeRow", true}});
    frame.check("reader.an-answer-landing-whole-on-a-pending-turn-reads-from-its-first-line",
                needsScroll() && metrics() && readerAtTop(s));
}

} // namespace

// The reader fixture section comes last and leaves its surface alive in the fixtures; the other
// two leave nothing behind.
void streamAndReaderChecks(Frame& frame) {
    streamFixtureChecks(frame);
    readerRuleChecks(frame);
    readerFixtureChecks(frame);
}

} // namespace notch::selfcheck
