// The "polish" checks of the row the error card keeps: a turn that fails while
// the person is in the compose row leaves the row on the answer's lane with its
// focus and composition, Return sends from it, the send keeps the scrollback and
// leads with the words that never arrived, a wrap under the card glides, and a
// state change carries the row up and rides it without a crop or a fade.
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/selfcheck/GlassProbes.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/PolishFixtures.h"
#include "notch-surface/selfcheck/PolishSections.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

constexpr double frameSec = 1.0 / 120;
// Five seconds at 120 steps a second. It ends the loop when a spring does not come to rest, and
// the check on springLive afterwards then fails.
constexpr int framesMax = 600;

Json cardError() {
    return {{"message", "That didn't go through \u2014 check your connection and try again."}, {"retryable", true}};
}

// Differs from cardError in sendLead, the words of the failed turn that have to go ahead of the
// next message.
Json cardErrorWithLead() {
    return {
        {"message", "That didn't go through. Check your connection and try again."}, {"retryable", true}, {"sendLead", "first"}};
}

Json recordingError() { return {{"message", "Recording failed. Please try again."}, {"retryable", true}}; }

// A question about a named vendor's invoice, and the answer it got.
Json invoiceHistory() {
    return Json::array({{{"who", "user"}, {"text", "Did the Northwind invoice get paid yet?"}},
                        {{"who", "vesk"}, {"text", "Not yet. It's due Friday."}}});
}

// A missing control counts as infinitely low, so a test that the row lies below it fails instead
// of passing for want of a rectangle.
double bottomOf(const std::optional<Rect>& rect) { return rect ? rect->maxY() : std::numeric_limits<double>::infinity(); }

// The card over a row that nobody is in, then over a row the person types in.
void cardOverRowChecks(Frame& frame) {
    PolishSurface c(false, "solid");
    c.push("e1", polishReply());
    c.push("e1", cardError(), "error");
    // A layout computed apart from the surface, from the same geometry and tokens, serves as the
    // plain card that the live one has to equal.
    const Layout plain =
        LayoutEngine::compute(c.s().geo(), SurfaceState::error, cardError(), "", false, c.s().tokens(), std::nullopt, false);
    const Layout& shown = c.s().snapshot().layout;
    frame.check("polish.an-error-over-an-empty-row-nobody-is-in-is-the-card-it-always-was",
                !c.s().rides().errorRowKept && !c.cv() && !plain.has("typeField") && shown.bar == plain.bar &&
                    shown.controls == plain.controls);

    c.push("e2", polishReply());
    // Copied by value, because the push of the error changes the snapshot that this comes from.
    const Rect bar0 = c.s().snapshot().layout.bar;
    const auto tf0 = c.control("typeField");
    const auto sub0 = c.control("typeSubmit");
    // Kept to compare identity later: the same view object has to survive the error, since a new
    // one would lose the composition and the focus.
    ComposeTextView* cv = c.cv();
    std::optional<platform::TextRange> mr0;
    if (cv) {
        c.type("try the other card");
        // Leaves an input method composition open, with marked text that is not yet committed, so
        // that the error arrives in the middle of it.
        cv->setMarkedText("\xE3\x81\xA8\xE3\x81\x86\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86", {5, 0}, cv->selectedRange());
        mr0 = cv->markedRange();
    }
    c.push("e2", cardError(), "error");

    const Layout& card = c.s().snapshot().layout;
    const auto tf = c.control("typeField");
    const auto sub = c.control("typeSubmit");
    const auto row = c.row();
    // The field's own bottom stands 18 points above the bar's, as on the answer panel;
    // the text column inside it sits higher.
    const bool lane = c.s().rides().errorRowKept && tf0 && sub0 && tf && sub && row && near(card.bar.minX(), bar0.minX()) &&
                      near(card.bar.width, bar0.width) && near(tf->minX(), tf0->minX()) && near(tf->width, tf0->width) &&
                      near(tf->height, tf0->height) && near(sub->minX(), sub0->minX()) &&
                      row->minY() > bottomOf(c.control("message")) && row->minY() > bottomOf(c.control("retry")) &&
                      near(card.bar.maxY(), tf->maxY() + 18);
    // Left edges and sizes have to match the answer panel's, but the height on the screen is free:
    // the row needs only to lie below the message and the retry button, with the usual margin
    // under it.
    frame.check("polish.the-error-cards-row-is-the-answer-panels-row", lane);

    frame.check("polish.an-ime-composition-survives-the-error", cv && c.cv() == cv && cv->hasMarkedText() &&
                                                                    cv->markedRange() == mr0 && c.firstResponderIs(cv) &&
                                                                    c.s().compose().composeFocused);

    bool sent = false;
    if (cv && c.cv() == cv) {
        // The qualified call runs the base class's version even if the compose view overrides it.
        // The placeholder is then brought up to date by hand.
        cv->platform::TextView::unmarkText();
        cv->syncPlaceholderVisibility();
        // Taken before Return, because sending empties the draft and the transcript is compared
        // with these words.
        const std::string text = cv->string();
        cv->insertNewline();
        sent = c.state() == SurfaceState::reply && c.transcript() == text && c.pending() && c.cv() == cv &&
               c.firstResponderIs(cv) && c.s().compose().composeFocused && c.s().compose().composeDraft.empty();
    }
    frame.check("polish.enter-in-the-error-cards-row-sends-and-keeps-typing", sent);
    c.s().endKeyIfNeeded();
}

// A send from the card: the scrollback, the words that never arrived, a finished answer folded down.
void sendFromCardChecks(Frame& frame) {
    PolishSurface t(false, "solid");
    t.push("t1",
           {{"transcript", "first"}, {"replyText", ""}, {"pending", true}, {"typeRow", true}, {"history", invoiceHistory()}});
    // Puts the person into the row before the failure comes, so the error card has a reason to
    // keep it.
    if (ComposeTextView* cv = t.cv()) t.s().beginKey(*cv);
    t.push("t1", cardErrorWithLead(), "error");
    t.insert("second");
    t.pressReturn();
    // The history has to come through unchanged with no row added, since the failed turn had no
    // answer to fold down. The card's message must not travel into the new reply.
    frame.check("polish.a-send-from-the-error-card-keeps-the-scrollback",
                t.state() == SurfaceState::reply && historyTexts(t.payload()) == historyTexts({{"history", invoiceHistory()}}) &&
                    t.pending() && !t.payload().contains("message"));
    // The lead and the typed words are joined by a line break: first from sendLead, second from
    // the row.
    frame.check("polish.words-that-never-arrived-lead-the-bubble-they-will-be-sent-in", t.transcript() == "first\nsecond");
    t.s().endKeyIfNeeded();

    PolishSurface f(false, "solid");
    const Json answered = with(polishReply(), "history", invoiceHistory());
    f.push("f1", answered);
    if (!f.cv()) {
        frame.check("polish.a-finished-answer-under-the-error-card-folds-down-on-a-send", false);
    } else {
        f.s().beginKey(*f.cv());
        // The failure belongs to a new turn, f2, and carries no sendLead, so the finished answer
        // of f1 lies under the card and the next bubble holds the typed word alone.
        f.push("f2", recordingError(), "error");
        f.insert("third");
        f.pressReturn();
        // The expected scrollback is the two history texts followed by the finished question and
        // its answer, four in that order.
        std::vector<std::string> folded = historyTexts(answered);
        folded.push_back(answered.value("transcript", ""));
        folded.push_back(answered.value("replyText", ""));
        frame.check("polish.a-finished-answer-under-the-error-card-folds-down-on-a-send",
                    f.state() == SurfaceState::reply && historyTexts(f.payload()) == folded && f.transcript() == "third");
    }
    f.s().endKeyIfNeeded();
    f.push("f3", Json::object(), "dormant");
    frame.check("polish.a-surface-at-rest-forgets-the-thread-under-the-card", !f.s().snapshot().threadUnderError);
}

// 93 characters: a meeting moved to Thursday morning and the reason for it; two rows.
const char* const wrapRequest = "Can you move my 3pm with Priya to Thursday morning and tell her the board prep ran long today?";

void wrapUnderCardCheck(Frame& frame) {
    PolishSurface g(true, "solid");
    g.push("g1", polishReply());
    // Settles the opening movement first, so that the frames measured later belong to the wrap
    // alone.
    g.s().jumpToTarget();
    if (!g.cv()) {
        frame.check("polish.a-wrap-under-the-error-card-glides-on-the-spring", false);
        return;
    }
    g.type("Can you move my 3pm");
    g.push("g1", cardError(), "error");
    g.s().jumpToTarget();
    ComposeTextView* cv0 = g.cv();
    bool wrapped = false;
    bool rideExisted = false;
    if (cv0) {
        // Replaces the single row of text with one that needs two, and the sync on the next line
        // turns that into a taller row.
        cv0->setString(wrapRequest);
        wrapped = g.s().performComposeRowSync();
        // Read before the first step, because a finished ride need not still be listed.
        rideExisted = g.s().rides().rides.count(Surface::rowGrowthKey) != 0;
    }
    double cut = 0;
    double leastAlpha = 1;
    int frames = 0;
    // Measures before it steps, so the frame right after the wrap and the frame at rest are both
    // included.
    for (;;) {
        const FlippedView& content = g.s().content();
        const double h = content.frame().height;
        const platform::Button* disc = FilmLab::sendDisc(content);
        if (const auto row = g.row()) cut = std::max(cut, row->maxY() - h);
        // Without a send disc the value is minus the height, which cannot raise the maximum.
        cut = std::max(cut, disc ? disc->frame().maxY() - h : -h);
        // Follows the lowest opacity of the whole content and of the inline part over the ride, so
        // a dip in a single frame is enough to fail.
        leastAlpha = std::min({leastAlpha, content.alphaValue(), g.s().view().inlineAlpha});
        if (!g.s().springLive() || frames >= framesMax) break;
        g.s().stepSpring(frameSec);
        ++frames;
    }
    frame.note("polish.error-row-wrap", {{"grew", wrapped},
                                         {"rows", g.s().compose().composeRows},
                                         {"frames", frames},
                                         {"cropPt", r3(std::max(cut, 0.0))},
                                         {"minAlpha", r3(leastAlpha)}});
    const auto tf = g.control("typeField");
    // At least 11 steps, about 0.09 seconds, tell a glide from a jump, and the spring must have
    // come to rest rather than hit the frame limit. Half a point of crop is tolerated, but no loss
    // of opacity.
    frame.check("polish.a-wrap-under-the-error-card-glides-on-the-spring",
                wrapped && g.state() == SurfaceState::error && g.s().compose().composeRows == 2 && rideExisted && frames >= 11 &&
                    cut <= 0.5 && leastAlpha >= 1 && g.cv() == cv0 && !g.s().springLive() && tf && tf->height > 50);
    g.s().endKeyIfNeeded();
}

// What one ride of the carried row measured.
struct CarriedRide {
    // Whether the change started a ride under the typeField key.
    bool kicked = false;
    // Whether the row stood within a point of its old place right after the change, before the
    // spring had moved.
    bool stayed = false;
    int frames = 0;
    RowRideLook seen;
};

// Performs `action`, then steps the spring until it rests, measuring the row every frame.
CarriedRide run(Frame& frame, PolishSurface& k, const std::string& name, const std::function<void()>& action) {
    CarriedRide ride;
    // Has to be read before the action; together with row1 it shows whether the change itself made
    // the row jump.
    const auto row0 = k.row();
    action();
    // Read straight after the action, before stepping can bring the ride to its end.
    ride.kicked = k.s().rides().rides.count("typeField") != 0;
    const auto row1 = k.row();
    for (;;) {
        ride.seen.look(k.s());
        if (!k.s().springLive() || ride.frames >= framesMax) break;
        k.s().stepSpring(frameSec);
        ++ride.frames;
    }
    ride.stayed = row0 && row1 && std::abs(row1->minY() - row0->minY()) <= 1;
    frame.note(name, {{"kicked", ride.kicked},
                      {"stayed", ride.stayed},
                      {"frames", ride.frames},
                      {"cropPt", r3(std::max(ride.seen.worst, 0.0))},
                      {"minAlpha", r3(ride.seen.leastAlpha)}});
    return ride;
}

// Brings the conditions of a good ride together: started, never faded or cropped by more than half
// a point, no jump at the start, 11 frames or more, at rest, and still the same text view.
bool rodeClean(PolishSurface& k, const CarriedRide& ride, const ComposeTextView* cv) {
    return ride.kicked && ride.seen.leastAlpha >= 1 && ride.seen.worst <= 0.5 && ride.stayed && ride.frames >= 11 &&
           !k.s().springLive() && k.cv() == cv;
}

bool carryRule() {
    using S = SurfaceState;
    const auto carries = [](S from, S to, double dx, double dWidth, bool rowBefore, bool rowAfter, bool stackBefore) {
        // The last argument is held at true throughout, so the table below is about the other
        // seven.
        return Surface::morphCarriesRow(from, to, dx, dWidth, rowBefore, rowAfter, stackBefore, true);
    };
    // Three cases carry the row: reply to error, error to reply, and error to error with shifts of
    // 0.4. Six do not: reply to reply, coming from thinking, no row afterwards, no stack before, a
    // shift of 1 point and a width change of 2. Each refusal alters one thing in a case that
    // carries.
    return carries(S::reply, S::error, 0, 0, true, true, true) && carries(S::error, S::reply, 0, 0, true, true, true) &&
           carries(S::error, S::error, 0.4, -0.4, true, true, true) && !carries(S::reply, S::reply, 0, 0, true, true, true) &&
           !carries(S::thinking, S::error, 0, 0, true, true, true) && !carries(S::reply, S::error, 0, 0, true, false, true) &&
           !carries(S::reply, S::error, 0, 0, true, true, false) && !carries(S::reply, S::error, 1, 0, true, true, true) &&
           !carries(S::reply, S::error, 0, 2, true, true, true);
}

// The row carried across a failure landing and across Enter back to the answer.
void carriedRowChecks(Frame& frame) {
    PolishSurface k(true, "solid");
    k.push("k1", polishReply());
    k.s().jumpToTarget();
    ComposeTextView* cv = k.cv();
    if (!cv) {
        // Without a compose view all five names are reported as failed, so none of them silently
        // drops out of the results.
        for (const char* name :
             {"polish.a-failure-landing-under-the-row-keeps-it-up-and-rides-it", "polish.the-carried-row-lands-on-the-error-card",
              "polish.enter-from-the-error-cards-row-keeps-it-up-and-rides-it", "polish.the-carried-row-lands-on-the-answer",
              "polish.a-state-change-carries-the-row-only-where-it-can-ride"})
            frame.check(name, false);
        return;
    }
    k.type("and tell her");
    const std::string landing = "polish.a-failure-landing-under-the-row-keeps-it-up-and-rides-it";
    // The error comes under the same turn id as the answer, with words already typed in the row.
    const CarriedRide failed = run(frame, k, landing, [&k] { k.push("k1", cardError(), "error"); });
    frame.check(landing, rodeClean(k, failed, cv));
    frame.check("polish.the-carried-row-lands-on-the-error-card", k.state() == SurfaceState::error &&
                                                                      k.s().rides().errorRowKept && k.control("typeField") &&
                                                                      k.firstResponderIs(cv));

    const std::string enter = "polish.enter-from-the-error-cards-row-keeps-it-up-and-rides-it";
    // Starts from where the first ride came to rest, so the way back is measured on the same
    // surface with the same text view.
    const CarriedRide sent = run(frame, k, enter, [&k] { k.pressReturn(); });
    frame.check(enter, rodeClean(k, sent, cv));
    frame.check("polish.the-carried-row-lands-on-the-answer",
                k.state() == SurfaceState::reply && k.pending() && k.firstResponderIs(cv));
    frame.check("polish.a-state-change-carries-the-row-only-where-it-can-ride", carryRule());
    k.s().endKeyIfNeeded();
}

} // namespace

// The four groups build their own surfaces and share nothing but the frame they report to, so none
// relies on what an earlier one left behind.
void polishErrorRowChecks(Frame& frame) {
    cardOverRowChecks(frame);
    sendFromCardChecks(frame);
    wrapUnderCardCheck(frame);
    carriedRowChecks(frame);
}

} // namespace notch::selfcheck
