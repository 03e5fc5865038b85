// The "scroll" checks: when a reply may flip into the thread window, how wheel
// travel accumulates with hysteresis, what survives a snapshot, how the
// "scrolled" key folds in and out, what the flipped layout looks like, and how
// the live panel grows and is masked while the shape spring carries it; and
// the "clip" check of the settled surface's mask.
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/LivePanelSections.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/ShapeProbes.h"
#include "notch-surface/selfcheck/WithLabKeysDisabled.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/RectJson.h"
#include "platform/ui/Layer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;
using S = SurfaceState;

// Two history rows and no "scrolled" key make this the resting form of the reply. Callers set the
// key on their own copy to get the flipped form, and the gate checks pass the same row count, 2,
// by hand.
Json scrollFixture() {
    return {
        {"replyText", "Maya is free at 3:30pm"},
        {"transcript", "is maya free?"},
        {"typeRow", true},
        {"history", Json::array({{{"who", "user"}, {"text", "what did I miss"}}, {{"who", "vesk"}, {"text", "two things"}}})}};
}

// All three layouts of a Flips go through here as state reply under the same lab key setting, so a
// difference between them comes from the payload alone.
Layout withoutLabKeys(const Frame& frame, const Json& payload) {
    return withLabKeysDisabled([&] { return layoutFor(frame, S::reply, payload); });
}

// One conversation laid out three times: without "scrolled", with it true, and with it set and
// then erased. The payloads of rest and back are equal, so their layouts must be too.
struct Flips {
    Layout rest;
    Layout flipped;
    Layout back;
};

// A braced initializer list is evaluated left to right, so back is laid out after flipped.
// Anything the layout code carried over from the flipped pass would show up as a difference
// between back and rest.
Flips flips(const Frame& frame) {
    Json scrolled = scrollFixture();
    scrolled["scrolled"] = true;
    Json back = scrolled;
    back.erase("scrolled");
    return {withoutLabKeys(frame, scrollFixture()), withoutLabKeys(frame, scrolled), withoutLabKeys(frame, back)};
}

// Each refusal here changes one input of the accepted combination (reply, 2 rows, painted), so a
// failing check points at the condition that broke.
void gateChecks(Frame& frame) {
    bool replyOnly = true;
    for (S s : {S::dormant, S::hint, S::listening, S::thinking, S::error, S::notice, S::notif})
        replyOnly = replyOnly && !Surface::scrollGestureEligible(s, 2, true);
    frame.check("scroll.gate-is-reply-only", replyOnly);
    frame.check("scroll.gate-needs-scrollback", !Surface::scrollGestureEligible(S::reply, 0, true));
    frame.check("scroll.gate-needs-a-painted-surface", !Surface::scrollGestureEligible(S::reply, 2, false));
    frame.check("scroll.gate-open-on-a-painted-reply-with-history", Surface::scrollGestureEligible(S::reply, 2, true));
    // An empty optional means "leave the view as it is", which is not the same as a decision of
    // false. The runs of 100 either way lie far past the thresholds of 24 and 32, so here the
    // state has to be what withholds the decision.
    bool noOpinion = true;
    for (S s : {S::dormant, S::hint, S::listening, S::thinking, S::error, S::notice, S::notif})
        for (bool back : {false, true})
            for (double run : {-100.0, 0.0, 100.0}) noOpinion = noOpinion && !Surface::scrollFlip(s, 2, true, back, run);
    frame.check("scroll.ineligible-surfaces-have-no-opinion", noOpinion);
    // A missing key and a value that is not an array both count as zero rows, which keeps the gate
    // closed on a malformed payload.
    frame.check("scroll.history-rows-reads-the-wire-shape",
                historyRows(scrollFixture()) == 2 && historyRows(Json::object()) == 0 && historyRows({{"history", "nope"}}) == 0);
}

// Fixes the inputs that open the gate, leaving the current side and the run to vary. The result
// has three values, so callers write !flip(...) for "no decision" and compare with true or false
// for a decision.
std::optional<bool> flip(bool back, double run) { return Surface::scrollFlip(S::reply, 2, true, back, run); }

void hysteresisChecks(Frame& frame) {
    // Positive travel is upward and the entry threshold is inclusive: 23.9 decides nothing, 24
    // enters.
    frame.check("scroll.enter-needs-a-real-upward-run", !flip(false, 23.9) && !flip(false, 12) && flip(false, 24) == true);
    frame.check("scroll.leaving-costs-more-than-entering", Surface::scrollExitRun > Surface::scrollEnterRun);
    frame.check("scroll.an-enters-worth-of-travel-does-not-leave", !flip(true, -24));
    // Leaving is inclusive as well, at -32. The band between 24 and 32 is the hysteresis: travel
    // that was just enough to enter is not enough to leave again.
    frame.check("scroll.exit-needs-a-real-downward-run", flip(true, -32) == false && !flip(true, -31.9));
    frame.check("scroll.the-thread-morph-keeps-its-content-up",
                !Surface::morphBlanksContent(9, true) && !Surface::morphBlanksContent(400, true));
    // Without the thread flag the limit is strict: a morph of 8 keeps its content and 8.01 blanks
    // it. With the flag even 400 keeps it.
    frame.check("scroll.every-other-morph-fades-exactly-as-it-did", Surface::morphBlanksContent(8.01, false) &&
                                                                        !Surface::morphBlanksContent(8, false) &&
                                                                        !Surface::morphBlanksContent(2, false));
    frame.check("scroll.the-reveal-mask-is-clamped-both-ways", Surface::contentClipHeight(-5, 300) == 0 &&
                                                                   Surface::contentClipHeight(500, 300) == 300 &&
                                                                   Surface::contentClipHeight(120, 300) == 120);
    // Travel toward the side the view is already on gives no decision, rather than repeating the
    // current one, so a caller that acts on a decision does not act twice.
    frame.check("scroll.more-upward-travel-does-not-re-enter", !flip(true, 24) && !flip(true, 500));
    frame.check("scroll.downward-travel-at-rest-does-not-flip", !flip(false, -32) && !flip(false, -500));

    frame.check("scroll.accumulate-sums-one-direction",
                Surface::scrollAccumulate(10, 5) == 15 && Surface::scrollAccumulate(-10, -5) == -15);
    // A change of sign throws the old run away instead of subtracting from it: 20 followed by -3
    // gives -3, not 17.
    frame.check("scroll.a-reversal-restarts-the-run",
                Surface::scrollAccumulate(20, -3) == -3 && Surface::scrollAccumulate(-20, 4) == 4);
    frame.check("scroll.a-zero-delta-changes-nothing",
                Surface::scrollAccumulate(17, 0) == 17 && Surface::scrollAccumulate(0, 0) == 0);
    frame.check("scroll.a-run-starts-from-the-first-delta",
                Surface::scrollAccumulate(0, 6) == 6 && Surface::scrollAccumulate(0, -6) == -6);

    // Every delta has the opposite sign to the one before it, also where the table wraps from -7
    // to 6. Each step therefore restarts the run, which never gets beyond 7 in size, well short of
    // 24.
    const double noise[] = {6, -4, 5, -3, 7, -5, 4, -6, 3, -7};
    bool back = false, flipped = false;
    double run = 0;
    for (int i = 0; i < 200; ++i) {
        run = Surface::scrollAccumulate(run, noise[i % 10]);
        if (auto decision = flip(back, run)) {
            back = *decision;
            flipped = true;
            // A decision uses up the travel that led to it, so the next flip needs a full run of
            // its own.
            run = 0;
        }
    }
    frame.check("scroll.momentum-noise-cannot-flutter-the-state", !flipped);
    run = 0;
    std::optional<bool> entered;
    int steps = 0;
    // The cap of 100 ends the loop if the run never enters. The count includes the deciding delta:
    // eight steps of 3 reach 24, the first value that enters.
    while (!entered && steps < 100) {
        run = Surface::scrollAccumulate(run, 3);
        entered = flip(false, run);
        ++steps;
    }
    frame.check("scroll.a-slow-deliberate-run-still-enters", entered == true && steps == 8);

    // The first argument says whether the turn is new. The view is kept when the turn is the same,
    // the state is still reply and history rows remain; each of the three refusals breaks one of
    // these.
    frame.check("scroll.a-new-turn-resets-the-scrolled-view", !Surface::scrollSurvivesSnapshot(true, S::reply, 2));
    frame.check("scroll.the-same-turn-keeps-the-scrolled-view", Surface::scrollSurvivesSnapshot(false, S::reply, 2));
    frame.check("scroll.leaving-reply-resets-the-scrolled-view", !Surface::scrollSurvivesSnapshot(false, S::thinking, 2));
    frame.check("scroll.losing-the-scrollback-resets-the-scrolled-view", !Surface::scrollSurvivesSnapshot(false, S::reply, 0));
}

// These keys must keep exactly the same rectangle through the flip, while the other controls that
// remain ride down with the growing bar.
bool isChrome(const std::string& key) { return key == "notch" || key.rfind("esc", 0) == 0; }

void flippedLayoutChecks(Frame& frame) {
    const Flips f = flips(frame);
    const Layout &l0 = f.rest, &l1 = f.flipped;
    const bool noChrome = !l0.has("scrollTrack") && !l0.has("scrollThumb") && !l1.has("scrollTrack") && !l1.has("scrollThumb");
    frame.check("scroll.the-flip-opens-the-thread-window",
                !l0.has("threadScroll") && l0.threadRows.empty() && l1.has("threadScroll") && !l1.threadRows.empty() && noChrome);

    // These lookups return optionals, so the check tests all three before it reads a rectangle.
    // The window has to be 12 wider than the live row, reach past the old reply body on both sides
    // and still lie inside the bar.
    const auto window = l1.control("threadScroll");
    const auto liveVesk = l1.threadRow("live.vesk");
    const auto reply = l0.control("replyBody");
    frame.check("scroll.the-window-bleeds-into-the-gutter-and-covers-the-conversation",
                window && liveVesk && reply && near(window->width - liveVesk->width, 12, 0.6) && window->minX() < reply->minX() &&
                    window->maxX() > reply->maxX() && window->minX() >= l1.bar.minX() && window->maxX() <= l1.bar.maxX() &&
                    window->height > 240);

    // The bar has to grow by about 240, and the same measured growth is the distance each
    // surviving control that is not chrome has to move.
    const double growth = l1.bar.height - l0.bar.height;
    bool moved = near(growth, 240) && l1.threadRow("live.user") && l1.threadRow("live.vesk");
    std::set<std::string> added, gone;
    for (const auto& [key, rect] : l1.controls)
        if (!l0.has(key)) added.insert(key);
    for (const auto& [key, rect] : l0.controls)
        if (!l1.has(key)) gone.insert(key);
    // Only keys the resting layout really had are expected to vanish, so a fixture that draws no
    // orb or working line does not fail the set comparison below.
    std::set<std::string> expectedGone;
    for (const char* key : {"transcript", "transcriptVia", "replyBody", "pendingOrb", "workingLine"})
        if (l0.has(key)) expectedGone.insert(key);
    moved = moved && added == std::set<std::string>{"threadScroll"} && gone == expectedGone;
    for (const auto& [key, rect] : l0.controls) {
        auto after = l1.control(key);
        // A control that vanished has no new position to compare; the set comparison above has
        // already judged it.
        if (!after) continue;
        // Chrome is compared exactly. The others may differ by the tolerance of near, keeping x,
        // width and height while minY shifts by the growth.
        if (isChrome(key))
            moved = moved && *after == rect;
        else
            moved = moved && near(after->minY() - rect.minY(), growth) && near(after->x, rect.x) &&
                    near(after->width, rect.width) && near(after->height, rect.height);
    }
    frame.check("scroll.the-flip-moves-the-conversation-into-the-document", moved);
}

} // namespace

void scrollFlipChecks(Frame& frame) {
    gateChecks(frame);
    hysteresisChecks(frame);
    flippedLayoutChecks(frame);
}

void scrollPayloadChecks(Frame& frame) {
    // Reading with a default of false makes a missing key fail the check too.
    frame.check("scroll.the-payload-key-goes-on-when-the-reader-steps-back",
                Surface::withScrolled(Json::object(), true).value("scrolled", false) == true);
    // Stepping forward has to erase the key, not store false, so that the payload is again the one
    // the resting layout was made from.
    frame.check("scroll.the-payload-key-is-REMOVED-when-he-steps-forward",
                !Surface::withScrolled({{"scrolled", true}}, false).contains("scrolled"));
    frame.check("scroll.folding-the-flag-in-touches-nothing-else",
                Surface::withScrolled({{"transcript", "hi"}, {"scrolled", true}}, false).value("transcript", "") == "hi");
    const Flips f = flips(frame);
    // Differing fingerprints would accept any small change, so the bar's lower edge must also have
    // moved further down.
    frame.check("scroll.flipping-up-really-changes-the-panel",
                layoutFingerprint(f.flipped) != layoutFingerprint(f.rest) && f.rest.bar.maxY() < f.flipped.bar.maxY());
    frame.check("scroll.flipping-back-down-returns-to-rest-geometry", layoutFingerprint(f.back) == layoutFingerprint(f.rest));
    const bool noHistory = std::none_of(f.back.controls.begin(), f.back.controls.end(),
                                        [](const auto& c) { return c.first.rfind("hist.", 0) == 0; });
    frame.check("scroll.flipping-back-down-leaves-no-scrollback-drawn",
                noHistory && !f.back.has("scrollTrack") && !f.back.has("scrollThumb"));
}

namespace {

Json morphPayload() {
    return {{"transcript", "Did the Northwind invoice get paid yet?"},
            {"replyText", "Not yet — it's due Friday. I flagged it in your inbox."},
            {"typeRow", true},
            {"history", Json::array({{{"who", "user"}, {"text", "Morning — anything I should know?"}},
                                     {{"who", "vesk"}, {"text", "Two things: the invoice, and a PR waiting on you."}},
                                     {{"who", "user"}, {"text", "And where did we land on the pricing page?"}},
                                     {{"who", "vesk"}, {"text", "Marketing has it. Back Thursday, final read is yours."}}})}};
}

// The height of the content frame is what the reveal mask shows. The checks compare it with the
// spring's drawn height in cur[2] and with the full view height.
double contentHeight(Surface& s) { return SurfaceLabAccess::content(s).frame().height; }
double viewHeight(Surface& s) { return s.view().bounds().height; }
bool clipped(Surface& s) { return s.pointer().contentClip; }
// Both alphas have to be 1, since blanking either the content or the view would hide the panel
// during the transition.
bool opaque(Surface& s) { return s.content().alphaValue() == 1 && s.view().inlineAlpha == 1; }

// Setting lastTick 1/60 s behind the machine's clock makes tickSpring see one frame of elapsed
// time, without moving the clock.
void tick(Surface& s, FixtureMachine& machine) {
    SurfaceLabAccess::spring(s).lastTick = machine.clock.mediaTime() - 1.0 / 60;
    s.tickSpring();
}

} // namespace

// Opens and closes the thread on a live surface, then opens it again and steps the spring by hand.
// The surface stays in live.threadMorph, open and settled, and restingClipCheck reads it there, so
// this section has to run first.
void scrollMorphChecks(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    live.threadMorph = live.machine.makeSurface();
    Surface& s = *live.threadMorph;
    int seq = 0;
    s.handle(shapeGeometryMessage(false));
    s.handle(fixtureConfig(true));
    s.handle({{"t", "view"},
              {"epoch", 1},
              {"turnId", "thread-morph"},
              {"seq", ++seq},
              {"state", "reply"},
              {"payload", morphPayload()}});
    // Settles the surface on its resting shape, so that h0 and the first mask height are not
    // measured in the middle of an opening animation.
    s.jumpToTarget();
    s.pushShape();
    const double h0 = s.snapshot().layout.bar.height;

    // The flag has to be in the payload before setThreadOpen, because the layout is read right
    // after that call and must already be the tall one.
    SurfaceLabAccess::snapshot(s).payload["scrolled"] = true;
    s.setThreadOpen(true);
    const bool openedOpaque = opaque(s);
    const bool clipOpening = clipped(s);
    const double h1 = s.snapshot().layout.bar.height;
    // Read before any spring step: the layout already has its new height h1, but the mask must
    // still show the old height h0.
    const double heldHeight = contentHeight(s);
    // Closing while the spring has not moved yet must bring the layout back to h0 with the content
    // still opaque.
    SurfaceLabAccess::snapshot(s).payload.erase("scrolled");
    s.setThreadOpen(false);
    const bool closedOpaque = opaque(s);
    const double h2 = s.snapshot().layout.bar.height;
    s.jumpToTarget();
    s.pushShape();
    frame.check("scroll.the-thread-transition-grows-the-live-panel-without-blanking-it",
                openedOpaque && closedOpaque && clipOpening && h1 >= 1.5 * h0 && near(heldHeight, h0) && near(h2, h0) &&
                    !clipped(s) && near(contentHeight(s), std::clamp(s.spring().cur[2], 0.0, std::min(viewHeight(s), h1))));

    // The second opening is carried by the spring frame by frame, where the first was ended by
    // jumpToTarget.
    SurfaceLabAccess::snapshot(s).payload["scrolled"] = true;
    s.setThreadOpen(true);
    const double start = s.spring().cur[2];
    const double target = s.spring().target[2];
    // Three frames are 50 ms, enough to leave the start and too little to arrive. The margins of 1
    // in the check below make a mask stuck at either end fail.
    for (int i = 0; i < 3; ++i) tick(s, live.machine);
    const double drawn = s.spring().cur[2];
    const double mask = contentHeight(s);
    frame.note("scroll.mid-spring-mask", {{"start", round1(start)},
                                          {"drawn", round1(drawn)},
                                          {"mask", round1(mask)},
                                          {"target", round1(target)},
                                          {"clipped", clipped(s)}});
    frame.check("scroll.the-reveal-mask-tracks-the-spring-mid-morph",
                clipped(s) && near(mask, std::clamp(drawn, 0.0, viewHeight(s))) && drawn > start + 1 && drawn < target - 1 &&
                    mask > start + 1 && mask < target - 1);
    // Another 240 frames are four seconds of motion. Nothing calls jumpToTarget here, so
    // tickSpring itself has to release the clip once the spring has settled.
    for (int i = 0; i < 240; ++i) tick(s, live.machine);
    const double settled = s.spring().cur[2];
    frame.check("scroll.the-springs-own-settle-hands-the-full-panel-back",
                !clipped(s) && near(contentHeight(s), std::clamp(settled, 0.0, viewHeight(s))) &&
                    near(settled, s.spring().target[2]));
}

// Without the surface from scrollMorphChecks this records a failure under the same check name
// instead of dereferencing null.
void restingClipCheck(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    if (!live.threadMorph) {
        frame.check("clip.the-resting-surface-is-masked-to-the-settled-bar", false);
        return;
    }
    Surface& s = *live.threadMorph;
    const auto* layer = s.content().layer();
    const double shapeH = s.spring().cur[2];
    // The view must be more than 1 taller than the shape; otherwise content that filled the whole
    // view would pass as masked.
    frame.check("clip.the-resting-surface-is-masked-to-the-settled-bar",
                layer && layer->masksToBounds() && near(contentHeight(s), shapeH) && viewHeight(s) > shapeH + 1);
}

void clipAndPixelChecks(Frame& frame) {
    restingClipCheck(frame);
    pearlPixelChecks(frame);
    pearlAccessorChecks(frame);
}

} // namespace notch::selfcheck
