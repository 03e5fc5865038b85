// The "status" checks: a view that changes only the working line patches it
// in place, keeping every view, the compose row's focus and composition and the
// voice-over element; the old line cross-fades into the new one in 120 ms; the
// patch repaints every pixel it changes and draws what a full rebuild draws;
// anything more than the line takes the full path.
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/selfcheck/GlassProbes.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ReaderSurfaces.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/selfcheck/StreamSections.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/view/PendingRowView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;

// Sends payloads to live surfaces and tells a patch from a full rebuild by how the rebuild and
// relayout counters move. `pureRuleChecks` tests the decision rules without a surface; the checks
// after it build their own surfaces and share one `SectionSender`. They settle or record a
// starting state, push a payload that differs in the working line or in more, and then compare
// views, text, ink or pixels. Springs and cross-fades are stepped by hand with this interval, not
// by a real clock. At 1/120 s a 120 ms cross-fade takes 14.4 steps, so the fifteenth completes it.
constexpr double swapDt = 1.0 / 120;
const std::string thursdayLine = "Checking Thursday morning";
// The island checks depend on `islandW2` needing more width than `islandW1`, and on "Done reading"
// fitting without a new width target.
const std::string islandW1 = "Checking your calendar";
const std::string islandW2 = "Reading the Q3 planning thread and what changed since June";
// Lands mid-swap and is overtaken three frames later: it must never get ink.
const std::string skippedLine = "Writing a note to Dana now";

Json q1() { return {{"id", "q1"}, {"text", queuedFollowUp}}; }
Json q2() { return {{"id", "q2"}, {"text", "and the deck"}}; }

// The common starting payload: a pending reply with a compose row, one queued message and a
// working line. Variants change a copy, so a difference between two payloads is exactly what the
// check put there.
Json basePending() {
    return {{"transcript", "book 9:30 Thursday with her"},
            {"replyText", ""},
            {"pending", true},
            {"typeRow", true},
            {"queued", Json::array({q1()})},
            {"workingLine", "Reading the thread"}};
}

Json withLine(const Json& payload, const std::string& line) { return with(payload, "workingLine", Json(line)); }
Json island(const std::string& line) { return {{"workingLine", line}}; }

// The counters run for the life of a surface, so a check saves the value first and compares the
// change.
std::int64_t rebuilds(const Surface& s) { return s.rides().rebuildCount; }
std::int64_t relayouts(const Surface& s) { return s.rides().relayoutCount; }
// Returns a reference into the live view, so the text read through it changes with later pushes.
const std::string& line(const Surface& s) { return s.view().workingLine; }

// `after` runs once per step, which lets a caller sample the frames in between; an empty function
// is skipped.
void stepSwap(Surface& s, int steps, const std::function<void()>& after = nullptr) {
    for (int i = 0; i < steps; ++i) {
        s.stepWorkingLineSwap(swapDt);
        if (after) after();
    }
}

void pureRuleChecks(Frame& frame) {
    const Json p = basePending();
    const Json p1 = withLine(p, thursdayLine);
    // The pairs with `p0` cover a line that goes away and one that appears, both of which still
    // count as a change of the line alone.
    const Json p0 = with(p, "workingLine", std::nullopt);
    Json inTurn = q1();
    inTurn["inTurn"] = true;
    const std::vector<std::pair<Json, Json>> lineOnly = {{p, p1}, {p, p0}, {p0, p}};
    // Identical payloads must answer false as well. The other pairs change the line plus one
    // thing: an added message, a flag inside a message, a new id with the same text, a receipt, or
    // `pending` going from true to the number 1.
    const std::vector<std::pair<Json, Json>> more = {
        {p, p},
        {p, with(p1, "queued", Json::array({q1(), q2()}))},
        {p, with(p1, "queued", Json::array({inTurn}))},
        {p, with(p1, "queued", Json::array({{{"id", "q9"}, {"text", queuedFollowUp}}}))},
        {p, with(p1, "actionReceipt", Json("Sent"))},
        {p, with(p1, "pending", Json(1))},
    };
    bool keyByKey = true;
    for (const auto& [from, to] : lineOnly) keyByKey = keyByKey && Surface::workingLineOnlyChange(from, to);
    for (const auto& [from, to] : more) keyByKey = keyByKey && !Surface::workingLineOnlyChange(from, to);
    frame.check("status.only-the-working-line-changed-is-read-key-by-key", keyByKey);

    const Json listed = {{"a", Json::array({1, "x", true, nullptr})}};
    const Json again = {{"a", Json::array({1, "x", true, nullptr})}};
    // `wireEqual` takes pointers, so the values need names. 2 equals 2.0, but true is not 1 and
    // "1" is not 1; a null pointer equals another null pointer and not an empty string.
    const Json two = 2, twoDouble = 2.0, empty = "", yes = true, one = 1, oneText = "1";
    const Json a1 = {{"a", 1}}, a1b2 = {{"a", 1}, {"b", 2}};
    const Json oneTwo = Json::array({1, 2}), twoOne = Json::array({2, 1});
    const bool wire = Surface::wireEqual(&listed, &again) && Surface::wireEqual(nullptr, nullptr) &&
                      Surface::wireEqual(&two, &twoDouble) && !Surface::wireEqual(nullptr, &empty) &&
                      !Surface::wireEqual(&yes, &one) && !Surface::wireEqual(&a1, &a1b2) &&
                      !Surface::wireEqual(&oneTwo, &twoOne) && !Surface::wireEqual(&oneText, &one);
    frame.check("status.wire-values-compare-as-the-wire-carries-them", wire);

    // This setting lives outside the function and is written through a reference, so it is put to
    // 0 before the layouts below are measured.
    LayoutEngine::workingIslandExt() = 0;
    const Layout t1 = layoutFor(frame, SurfaceState::thinking, island(islandW1));
    const Layout t2 = layoutFor(frame, SurfaceState::thinking, island(islandW2));
    const Layout t3 = layoutFor(frame, SurfaceState::thinking, island("Done reading"));
    const Layout r0 = layoutFor(frame, SurfaceState::reply, p);
    const Layout r1 = layoutFor(frame, SurfaceState::reply, p1);
    const Layout r2 = layoutFor(frame, SurfaceState::reply, with(p1, "queued", Json::array({q1(), q2()})));
    using Patch = Surface::WorkingLinePatch;
    // The state counts as much as the two layouts: `t1` to `t2` is an island patch while thinking,
    // but a rebuild when asked as a reply. `t2` to `t3` stays in place although the text gets
    // shorter.
    frame.check("status.the-plan-reads-what-the-new-line-moved",
                Surface::workingLinePatchPlan(r0, r1, SurfaceState::reply) == Patch::inPlace &&
                    Surface::workingLinePatchPlan(r0, r2, SurfaceState::reply) == Patch::rebuild &&
                    Surface::workingLinePatchPlan(t1, t2, SurfaceState::thinking) == Patch::island &&
                    Surface::workingLinePatchPlan(t2, t3, SurfaceState::thinking) == Patch::inPlace &&
                    Surface::workingLinePatchPlan(t1, t2, SurfaceState::reply) == Patch::rebuild);
}

// Without a compose field `livePatchChecks` cannot go on, and these names let it record its six
// results as failed instead of dropping them. A check renamed there has to be renamed here too.
const char* const composeViewChecks[] = {
    "status.a-working-line-patch-keeps-every-view-on-the-panel",
    "status.voiceover-hears-the-new-line-on-the-same-element",
    "status.the-line-crosses-over-in-120ms",
    "status.a-line-landing-mid-swap-steps-nothing-on-the-glass",
    "status.more-than-the-line-takes-the-full-path",
    "status.a-press-still-answered-here-takes-the-full-path",
};

bool firstResponderIs(Surface& s, const platform::View* view) { return SurfaceLabAccess::window(s).firstResponder() == view; }

// The patch on a live surface whose compose row holds focus, a selection and a composition.
void livePatchChecks(Frame& frame, SectionSender& sender) {
    auto host = statusSurface(true, std::nullopt);
    Surface& s = host->surface();
    const Json p = basePending();
    sender.push(s, "s1", p);
    s.jumpToTarget();
    ComposeTextView* cv = s.composeField();
    if (!cv) {
        for (const char* name : composeViewChecks) frame.check(name, false);
        return;
    }
    // The field gets focus, then committed text, then an unfinished composition of one character
    // with the caret behind it. That is state a replaced field would not have by itself, so
    // finding it afterwards shows the field was kept.
    s.beginKey(*cv);
    cv->insertText("and tell her");
    cv->setMarkedText("\u3072", {1, 0}, std::nullopt);
    // Recorded before the push, so the later test cannot pass when no composition ever began.
    const bool hadMarked = cv->hasMarkedText();
    const platform::TextRange selection = cv->selectedRange();
    // Handles, not addresses: a view a rebuild let go of must not pass for its successor.
    using Held = platform::WeakHandle<const platform::View>;
    const Held field(cv);
    const Held replyTV(s.reader().replyTV.get());
    const Held replyScroll(s.reader().replyScroll.get());
    const Held disc(FilmLab::sendDisc(s.content()));
    const Held a11y(s.reader().pendingA11yView.get());
    // A handle that has gone empty never matches, so two missing views do not count as the same
    // view.
    const auto same = [](const Held& held, const platform::View* now) { return held.get() && held.get() == now; };
    const std::size_t subviews = s.content().subviews().size();
    // Both counts are taken after the set-up and just before the push, so the set-up's own builds
    // are not charged to the patch.
    const std::int64_t rebuilt = rebuilds(s);
    const std::int64_t relaidOut = relayouts(s);
    sender.push(s, "s1", withLine(p, thursdayLine));

    // The field is fetched again because a rebuild could have replaced it; the old pointer is not
    // used after the push.
    cv = s.composeField();
    // The new line must have reached both the view and the stored payload, while focus, selection,
    // composition, handles and the number of subviews stay as they were.
    const bool keptViews = rebuilds(s) == rebuilt && relayouts(s) == relaidOut && cv && same(field, cv) &&
                           s.composeView() == cv && firstResponderIs(s, cv) && s.compose().composeFocused &&
                           cv->selectedRange() == selection && hadMarked && cv->hasMarkedText() &&
                           same(replyTV, s.reader().replyTV.get()) && same(replyScroll, s.reader().replyScroll.get()) &&
                           same(disc, FilmLab::sendDisc(s.content())) && same(a11y, s.reader().pendingA11yView.get()) &&
                           s.content().subviews().size() == subviews && line(s) == thursdayLine &&
                           s.snapshot().payload.value("workingLine", "") == thursdayLine;
    frame.check("status.a-working-line-patch-keeps-every-view-on-the-panel", keptViews);
    const platform::View* voice = s.reader().pendingA11yView.get();
    frame.check("status.voiceover-hears-the-new-line-on-the-same-element", voice && voice->accessibilityLabel() == thursdayLine);

    // The composition ends here, once its survival has been recorded.
    if (cv) {
        cv->unmarkText();
        cv->syncPlaceholderVisibility();
    }
    NotchView& view = SurfaceLabAccess::view(s);
    // These are read before the first step: the swap has to start at 0 and still hold the old
    // text.
    const double start = view.workingLineSwap;
    const std::string was = view.workingLineWas;
    const bool wasLive = s.workingSwapLive();
    // Seven steps are 7 / 14.4, about 0.49 of the way, inside the 0.45 to 0.55 window. Eight more
    // make fifteen and finish it.
    stepSwap(s, 7);
    const double halfway = view.workingLineSwap;
    stepSwap(s, 8);
    const double end = view.workingLineSwap;
    frame.note("status.swap", {{"start", r3(start)}, {"halfway", r3(halfway)}, {"end", r3(end)}});
    frame.check("status.the-line-crosses-over-in-120ms", start == 0 && wasLive && was == "Reading the thread" && halfway > 0.45 &&
                                                             halfway < 0.55 && end == 1 && view.workingLineWas.empty() &&
                                                             !s.workingSwapLive() && rebuilds(s) == rebuilt);

    InkWatch ink(s, skippedLine);
    const auto sample = [&] { ink.inkMoved(); };
    // Samples directly after the push and again after each step, so a jump caused by the landing
    // itself is measured along with the fade.
    const auto land = [&](const std::string& text, int steps) {
        sender.push(s, "s1", withLine(p, text));
        sample();
        stepSwap(s, steps, sample);
    };
    // Nine steps reach about 0.63, so the next line lands in the second half of the swap. It is
    // overtaken after three more, and 40 steps then leave ample time to settle.
    land("Looking for a free half hour", 9);
    const double pastHalf = view.workingLineSwap;
    land(skippedLine, 3);
    land("Sending it", 40);
    const bool settled = s.workingLineInk() == std::map<std::string, double>{{"Sending it", 1.0}};
    // Four steps reach about 0.28, which covers a landing in the first half.
    land("Reading her reply", 4);
    const double beforeHalf = view.workingLineSwap;
    land("Booking 9:30", 40);
    frame.note("status.mid-swap", {{"pastHalf", r3(pastHalf)},
                                   {"beforeHalf", r3(beforeHalf)},
                                   {"worstInkStep", r3(ink.worstInkStep())},
                                   {"mostLines", ink.mostLines()}});
    // The ink limit is one step's share of an even 120 ms fade, 1 / 14.4 or about 0.0694, plus
    // 0.0001. No more than two lines may have ink at once, and the overtaken one none.
    frame.check("status.a-line-landing-mid-swap-steps-nothing-on-the-glass",
                pastHalf > 0.5 && beforeHalf < 0.5 && ink.worstInkStep() <= 0.06954444444444445 && ink.mostLines() < 3 &&
                    !ink.mentioned() && settled && s.workingLineInk() == std::map<std::string, double>{{"Booking 9:30", 1.0}} &&
                    view.workingLineSwap == 1 && !s.workingSwapLive() && line(s) == "Booking 9:30" && rebuilds(s) == rebuilt);

    // A line that arrives together with a second queued message costs exactly one rebuild, and the
    // compose view has to live through that too.
    const Json pq = with(withLine(p, "Reading her calendar"), "queued", Json::array({q1(), q2()}));
    std::int64_t before = rebuilds(s);
    sender.push(s, "s1", pq);
    const bool queuedRebuilt = rebuilds(s) == before + 1 && view.queuedLines.size() == 2 && line(s) == "Reading her calendar" &&
                               s.composeView() && s.composeView() == field.get();
    before = rebuilds(s);
    // The payload differs from the last one in the line alone, but the turn changes from "s1" to
    // "s2", which is enough for the full path. That path shows the line at once, with no swap left
    // running.
    sender.push(s, "s2", withLine(pq, "Starting on the deck"));
    frame.check("status.more-than-the-line-takes-the-full-path",
                queuedRebuilt && rebuilds(s) == before + 1 && view.workingLineSwap == 1 && !s.workingSwapLive());

    // Sending a row from the field leaves an entry in `pressAnswers`; `pressed` confirms it, so
    // the test below does not run on an empty list.
    bool pressed = false;
    if (ComposeTextView* row = s.composeField()) {
        row->insertText("and the budget");
        row->insertNewline();
        pressed = !s.press().pressAnswers.empty();
    }
    // `co` changes only the line compared with `pq`, so the rebuild it causes comes from the
    // waiting press. Once that list is empty, the next line is patched again.
    const Json co = with(withLine(pq, "Opening the deck"), "queued", Json::array({q1(), q2()}));
    before = rebuilds(s);
    sender.push(s, "s2", co);
    const bool answered = rebuilds(s) == before + 1 && s.press().pressAnswers.empty();
    before = rebuilds(s);
    sender.push(s, "s2", withLine(co, "Reading slide four"));
    // The payload lists two queued messages and the view has to show three, so the extra one
    // cannot have come from the payload.
    frame.check("status.a-press-still-answered-here-takes-the-full-path",
                pressed && answered && rebuilds(s) == before && view.queuedLines.size() == 3 && line(s) == "Reading slide four");
}

void threadRowCheck(Frame& frame, SectionSender& sender) {
    auto host = statusSurface(true, std::nullopt);
    Surface& s = host->surface();
    Json ph = basePending();
    ph["history"] = Json::array(
        {{{"who", "user"}, {"text", "book 9:30 Thursday with her"}}, {{"who", "vesk"}, {"text", "Thursday from 9 to 11."}}});
    // The history and this flag bring up the thread's own pending row, which the check then
    // follows through the patch.
    ph["scrolled"] = true;
    sender.push(s, "t1", ph);
    s.jumpToTarget();
    // The handle empties if the row is destroyed, and `now` is tested for null first, so two
    // missing rows cannot pass as one kept row.
    const platform::WeakHandle<PendingRowView> row(s.reader().pendingRowView.get());
    const std::int64_t before = rebuilds(s);
    sender.push(s, "t1", withLine(ph, thursdayLine));
    const PendingRowView* now = s.reader().pendingRowView.get();
    frame.check("status.the-threads-pending-row-is-relabelled-in-place",
                now && now == row.get() && rebuilds(s) == before && now->line == thursdayLine &&
                    now->accessibilityLabel() == thursdayLine && s.view().workingLineWas == "Reading the thread" &&
                    s.workingSwapLive());
}

void islandCheck(Frame& frame, SectionSender& sender) {
    auto host = statusSurface(true, std::nullopt);
    Surface& s = host->surface();
    sender.push(s, "i1", island(islandW1), "thinking");
    s.jumpToTarget();
    // Slot 1 of the spring's target is the width here. The longer line has to raise it by more
    // than one point.
    const double w0 = s.spring().target[1];
    const std::int64_t rebuilt = rebuilds(s);
    sender.push(s, "i1", island(islandW2), "thinking");
    const bool retargeted = s.spring().target[1] > w0 + 1 && s.springLive() && s.view().workingLineWasRect.has_value() &&
                            s.view().workingLineWas == islandW1;
    double lowestAlpha = 1.0;
    // Up to two seconds of steps, with the spring and the swap advanced only while they are live.
    // The lowest alpha seen shows whether the panel faded at any moment along the way.
    for (int i = 0; i < 240; ++i) {
        if (s.springLive()) s.stepSpring(swapDt);
        if (s.workingSwapLive()) s.stepWorkingLineSwap(swapDt);
        lowestAlpha = std::min({lowestAlpha, s.content().alphaValue(), s.view().inlineAlpha, s.view().alphaValue()});
    }
    // Taken once the island has settled: the shorter line that follows must leave this target and
    // the relayout count alone.
    const double wEnd = s.spring().target[1];
    const std::int64_t relaidOut = relayouts(s);
    sender.push(s, "i1", island("Done reading"), "thinking");
    frame.note("status.island", {{"w0", r3(w0)}, {"w1", r3(wEnd)}, {"lowestAlpha", r3(lowestAlpha)}});
    frame.check("status.the-island-retargets-its-width-spring-without-a-rebuild",
                lowestAlpha >= 0.999 && retargeted && !s.springLive() && rebuilds(s) == rebuilt && s.spring().target[1] == wEnd &&
                    relayouts(s) == relaidOut && line(s) == "Done reading" && s.view().controls == s.snapshot().layout.controls);
}

// Leaves the island at rest at its wider size, so that a shorter line sent next can be patched in
// place.
void islandLines(Surface& s, SectionSender& sender, const std::string& turn) {
    sender.push(s, turn, island(islandW1), "thinking");
    sender.push(s, turn, island(islandW2), "thinking");
    s.jumpToTarget();
}

void markCheck(Frame& frame, SectionSender& sender) {
    auto host = statusSurface(true, "orb");
    Surface& s = host->surface();
    islandLines(s, sender, "m1");
    const auto g1 = glassNow(s);
    const auto l0 = s.snapshot().layout.control("logo");
    const std::int64_t rebuilt = rebuilds(s);
    sender.push(s, "m1", island("Done reading"), "thinking");
    const auto l1 = s.snapshot().layout.control("logo");
    // The layout has to move the mark by more than 20 points; otherwise an unchanged picture right
    // after the push would prove nothing.
    const bool moved = l0 && l1 && l1->minX() > l0->minX() + 20;
    // Taken before any step, this must equal `g1`: the new layout is already stored, but the glass
    // still shows the old line with the mark in its old place.
    const auto g2 = glassNow(s);
    for (int i = 0; i < 20 && s.workingSwapLive(); ++i) s.stepWorkingLineSwap(swapDt);
    const auto g3 = glassNow(s);

    // A second surface gets the same payloads and goes straight to its target. Its picture is what
    // the stepped one has to end on.
    auto directHost = statusSurface(true, "orb");
    Surface& direct = directHost->surface();
    islandLines(direct, sender, "m1");
    sender.push(direct, "m1", island("Done reading"), "thinking");
    direct.jumpToTarget();
    const auto g4 = glassNow(direct);
    frame.check("status.the-mark-goes-with-its-words",
                moved && g1 && g2 && g3 && g4 && *g2 == *g1 && *g3 == *g4 && !s.workingSwapLive() && rebuilds(s) == rebuilt);
}

void repaintCheck(Frame& frame, SectionSender& sender) {
    auto host = statusSurface(true, "orb");
    Surface& s = host->surface();
    islandLines(s, sender, "h1");
    GlassWatch watch(s);
    NotchView& view = SurfaceLabAccess::view(s);
    view.dirtyProbe.emplace();
    // The landing frame is watched as well as the stepped ones: 1 + 8 for the first line and 1 +
    // 40 for the second give the 50 frames expected below. The second line arrives after 8 steps,
    // in the middle of the first swap.
    const auto land = [&](const std::string& text, const std::string& label, int frames) {
        sender.push(s, "h1", island(text), "thinking");
        watch.frameOnTheGlass(label);
        for (int i = 1; i <= frames; ++i) {
            if (s.springLive()) s.stepSpring(swapDt);
            if (s.workingSwapLive()) s.stepWorkingLineSwap(swapDt);
            watch.frameOnTheGlass(label + "+" + std::to_string(i));
        }
    };
    land("Done", "done", 8);
    land("Checking mail", "mail", 40);
    view.dirtyProbe.reset();
    Json note = {{"frames", watch.frames()}, {"staleFrames", watch.staleFrames()}};
    if (watch.firstStale()) note["firstStale"] = *watch.firstStale();
    frame.note("status.repainted", note);
    frame.check("status.every-line-the-glass-drew-is-repainted",
                watch.frames() == 50 && watch.staleFrames() == 0 && !s.workingSwapLive() && line(s) == "Checking mail");
}

void heldFocusCheck(Frame& frame, SectionSender& sender) {
    auto host = statusSurface(true, std::nullopt);
    Surface& s = host->surface();
    const Json p = basePending();
    sender.push(s, "f1", p);
    s.jumpToTarget();
    ComposeTextView* cv = s.composeField();
    if (!cv) {
        frame.check("status.a-held-focus-request-still-patches-the-line", false);
        return;
    }
    s.beginKey(*cv);
    const platform::WeakHandle<const platform::View> field(cv);
    // The request stays in the payload from here on. While the field already has focus, it must
    // not stop a change of the line from being patched.
    const Json pf = with(p, "composeFocus", Json(true));
    sender.push(s, "f1", pf);
    std::int64_t before = rebuilds(s);
    sender.push(s, "f1", withLine(pf, thursdayLine));
    const bool patched = rebuilds(s) == before && field.get() && s.composeView() == field.get() &&
                         firstResponderIs(s, field.get()) && line(s) == thursdayLine;
    // With the focus taken away, the same standing request makes the next line cost one rebuild.
    SurfaceLabAccess::window(s).makeFirstResponder(nullptr);
    before = rebuilds(s);
    sender.push(s, "f1", withLine(pf, "Looking for a free half hour"));
    frame.check("status.a-held-focus-request-still-patches-the-line",
                patched && rebuilds(s) == before + 1 && line(s) == "Looking for a free half hour");
}

// With motion off, the swap must read 1 straight after the push, without a step, and the line
// still goes in without a rebuild.
void reducedMotionCheck(Frame& frame, SectionSender& sender) {
    auto host = statusSurface(false, std::nullopt);
    Surface& s = host->surface();
    sender.push(s, "r1", basePending());
    const std::int64_t before = rebuilds(s);
    sender.push(s, "r1", withLine(basePending(), thursdayLine));
    frame.check("status.reduced-motion-takes-the-new-line-in-one-step",
                rebuilds(s) == before && s.view().workingLineSwap == 1 && !s.workingSwapLive() && line(s) == thursdayLine);
}

struct Drawn {
    std::optional<GlassBytes> pixels;
    // Rebuilds counted over the whole list of payloads.
    std::int64_t cost = 0;
    Surface::Controls controls;
    platform::Rect bar;
};

// A fresh surface (motion off, no glyph) handed `payloads` in turn, then drawn at rest.
Drawn drawnAfter(SectionSender& sender, const std::string& turn, const std::vector<Json>& payloads, const std::string& state) {
    auto host = statusSurface(false, std::nullopt);
    Surface& s = host->surface();
    const std::int64_t before = rebuilds(s);
    for (const Json& payload : payloads) sender.push(s, turn, payload, state);
    // The counters and the layout are read before the surface is drawn.
    Drawn drawn{std::nullopt, rebuilds(s) - before, s.snapshot().layout.controls, s.snapshot().layout.bar};
    drawn.pixels = pixels(s);
    return drawn;
}

// `a` and `c` reach the final line by way of an earlier one, `b` and `d` start with it. A cost of
// 1 for two payloads means the first built the view and the second patched it. The pixels are
// tested for presence first, so two failed drawings do not count as equal.
void patchedGlassCheck(Frame& frame, SectionSender& sender) {
    const Json p = basePending();
    const Drawn a = drawnAfter(sender, "p1", {p, withLine(p, thursdayLine)}, "reply");
    const Drawn b = drawnAfter(sender, "p1", {withLine(p, thursdayLine)}, "reply");
    const Drawn c = drawnAfter(sender, "p2", {island(islandW1), island(islandW2)}, "thinking");
    const Drawn d = drawnAfter(sender, "p2", {island(islandW2)}, "thinking");
    frame.check("status.the-patched-glass-is-the-glass-a-rebuild-draws",
                a.pixels && b.pixels && *a.pixels == *b.pixels && a.cost == 1 && b.cost == 1 && a.controls == b.controls &&
                    c.pixels && d.pixels && *c.pixels == *d.pixels && c.cost == 1 && c.bar == d.bar);
    // Puts the shared setting back to 0, so nothing left over from these surfaces carries on.
    LayoutEngine::workingIslandExt() = 0;
}

} // namespace

// One sender numbers the pushes of all the live checks, starting from this section's own number.
// The rule checks come first and the pixel comparison last, and both set the island extension to
// 0.
void statusChecks(Frame& frame) {
    SectionSender sender(statusSectionSeq);
    pureRuleChecks(frame);
    livePatchChecks(frame, sender);
    threadRowCheck(frame, sender);
    islandCheck(frame, sender);
    markCheck(frame, sender);
    repaintCheck(frame, sender);
    heldFocusCheck(frame, sender);
    reducedMotionCheck(frame, sender);
    patchedGlassCheck(frame, sender);
}

} // namespace notch::selfcheck
