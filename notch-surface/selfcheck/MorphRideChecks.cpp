// The "morph", "ride" and "v4" checks of the first transition block: a new turn
// blanks, the compose row rides the live edge while the bar follows the
// certified spring curve, the row's own growth does not ride, and a target that
// did not change neither restarts nor rescales a running fade.
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;

// The closed-form step response of the certified shape spring.
double certified(double t) {
    // Starts at 0, since at t = 0 the bracket and the exponential are both 1, and tends to 1. The
    // sine factor equals 12.35 / 14.610869, which makes the starting speed zero. The curve
    // overshoots: it peaks near 0.215 s at about 1.07, so a growth of 60 points briefly stands
    // about 4 points past its target.
    return 1 - std::exp(-12.35 * t) * (std::cos(14.610869241766556 * t) + 0.8452611405689918 * std::sin(14.610869241766556 * t));
}

// Simulates a growth of g points on a settled surface without pushing a taller payload: it shifts
// the pinned controls itself, starts their rides, raises the spring's target height by g and lets
// run step the spring. Without a pinned top both checks are recorded as failed, because ridden
// stays false and counted stays 0.
void growthRound(Frame& frame, int& seq, double g) {
    const std::string pt = std::to_string(static_cast<int>(g)) + "pt";
    auto surface = rideSurface(frame);
    push(*surface, seq, "syn" + pt, streamingPayload());
    surface->jumpToTarget();
    const Surface::Controls from = surface->snapshot().layout.controls;
    const auto top = Surface::pinnedTop(from);
    bool ridden = false;
    int counted = 0;
    double deviation = 0;
    if (top) {
        Surface::Controls to = from;
        for (auto& [key, rect] : to)
            if (rect.minY() >= *top - 0.5) rect.y += g;
        surface->kickRides(from, to, false, false);
        SurfaceLabAccess::spring(*surface).target[2] += g;
        surface->startSpring();
        const double target = surface->spring().target[2];
        auto rest = from.find("typeField") != from.end() ? std::optional(from.at("typeField")) : std::nullopt;
        if (rest) rest->y += g;
        const RideRun result = run(*surface, rest, 600, [&](Surface& s) {
            if (!s.springLive()) return;
            // The run measures its first frame before any step, at time 0.
            ++counted;
            // The counter is already 1 on the first frame, hence the minus one: frame 1 expects
            // target - g, the old height, and frame 21 is compared with the curve at 20 / 120 s,
            // about 0.167 s.
            const double expected = target - g * (1 - certified((counted - 1) / 120.0));
            deviation = std::max(deviation, std::fabs(s.spring().cur[2] - expected));
        });
        ridden = result.rode && result.frames >= 21 && result.edgeErrPt < 0.01 && result.cropPt <= 0;
    }
    frame.check("ride.row-bottom-stays-bottomPad-above-live-edge." + pt, ridden);
    // At least 21 measured frames are demanded because deviation starts at 0: a surface that
    // jumped straight to its target would otherwise pass with nothing compared.
    frame.check("v4.the-surface-steps-the-certified-curve." + pt, counted >= 21 && deviation < 0.000001);
    surface->jumpToTarget();
}

bool pinnedAlphasRestored(const Surface& surface) {
    for (const auto& pinned : surface.rides().pinnedRest)
        if (pinned.view->alphaValue() != pinned.alpha) return false;
    return true;
}

// The smallest drawn top of what stands at or below the row's top and is not arriving.
double drawnRowTop(const Surface& surface, const Surface::Controls& controls, double rowTop) {
    // The first control that qualifies replaces rowTop instead of being compared with it, which is
    // what any is for. With rowTop 200 and a lone control riding 21 lower, the result is 221,
    // where a plain minimum would stay at 200. When no control qualifies, rowTop itself is
    // returned.
    const auto& rides = surface.rides();
    double drawn = rowTop;
    bool any = false;
    for (const auto& [key, rect] : controls) {
        if (rect.minY() < rowTop - 0.5 || rides.arrivals.count(key)) continue;
        double offset = 0;
        if (const auto ride = rides.rides.find(key); ride != rides.rides.end()) {
            offset = ride->second.x;
            // The reply body's offset is capped at its reach and snapped to half points: an offset
            // of 30 with a reach of 12.3 becomes 12.5.
            if (key == "replyBody") offset = std::round(std::min(offset, ride->second.reach) * 2) / 2;
        }
        drawn = any ? std::min(drawn, rect.minY() + offset) : rect.minY() + offset;
        any = true;
    }
    return drawn;
}

// True when the control has an arrival entry whose value is still about zero or negative. A
// control without an entry gives false, so the caller treats it as drawn.
bool arrivingUnseen(const Surface& surface, const std::string& key) {
    const auto arrival = surface.rides().arrivals.find(key);
    return arrival != surface.rides().arrivals.end() && arrival->second <= 0.001;
}

// Sends a longer question over a settled reply and looks, frame by frame, for content drawn below
// the top of the riding row. The verdict also demands that the height grew by more than 8 and that
// something arrived above the reply body's lower edge, so a send that never produced this
// situation fails instead of passing idly.
bool tallerSendNotDrawnUnder(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    const Json first = {{"transcript", "ok?"}, {"replyText", "Done."}, {"typeRow", true}};
    push(*surface, seq, "sg", first);
    surface->jumpToTarget();
    const double h0 = surface->spring().target[2];
    push(*surface, seq, "sg",
         {{"transcript", "Book a meeting with Dana Whitfield for tomorrow afternoon, tell her the board prep ran long today, and "
                         "send her the agenda we used last week, please"},
          {"replyText", ""},
          {"pending", true},
          {"typeRow", true},
          {"history", Json::array({{{"who", "user"}, {"text", "ok?"}}, {{"who", "vesk"}, {"text", "Done."}}})}});
    const double grewPt = surface->spring().target[2] - h0;
    std::vector<std::string> arrivedAbove;
    const auto& controls0 = surface->snapshot().layout.controls;
    if (controls0.count("replyBody") && !controls0.count("threadScroll"))
        for (const auto& [key, value] : surface->rides().arrivals) {
            const auto control = controls0.find(key);
            const double top = control == controls0.end() ? 0 : control->second.minY();
            if (top < controls0.at("replyBody").maxY() - 0.5) arrivedAbove.push_back(key);
        }
    bool drawnUnder = false;
    const RideRun result = run(*surface, std::nullopt, 600, [&](Surface& s) {
        const auto& controls = s.snapshot().layout.controls;
        const auto rowTop = Surface::pinnedTop(controls);
        if (!rowTop) return;
        const double limit = drawnRowTop(s, controls, *rowTop) + 0.5;
        for (const auto& pinned : s.rides().pinnedRest) {
            const platform::View& view = *pinned.view;
            if (pinned.rides || !inContent(s, &view) || view.isHiddenOrHasHiddenAncestor() || view.alphaValue() <= 0.001 ||
                view.frame().height <= 1)
                continue;
            if (view.frame().maxY() > limit) drawnUnder = true;
        }
        // These two are tested by their laid-out frames rather than through the pinned views, and
        // are excused while their arrival is still unseen.
        for (const char* key : {"pendingOrb", "workingLine"}) {
            const auto control = controls.find(key);
            if (control != controls.end() && !arrivingUnseen(s, key) && control->second.maxY() > limit) drawnUnder = true;
        }
    });
    const bool restored = pinnedAlphasRestored(*surface);
    frame.note("ride.send-grows", {{"grewPt", rounded(grewPt, 1)},
                                   {"frames", result.frames},
                                   {"arrivedAbove", arrivedAbove},
                                   {"drawnUnder", drawnUnder},
                                   {"rode", result.rode},
                                   {"restored", restored},
                                   {"cropPt", rounded(result.cropPt, 1)},
                                   {"minAlpha", result.minAlpha}});
    return grewPt > 8 && !arrivedAbove.empty() && result.rode && !drawnUnder && result.minAlpha >= 0.999 && result.cropPt <= 0 &&
           !surface->springLive() && surface->rides().arrivals.empty() && restored;
}

// Sends a question that makes the surface shrink, then finds the frame on which its bubble reaches
// full alpha. The bubble must be blank right after the push; the question, the orb and the working
// line must be listed as arrivals, and the reply body must not.
bool sendFadesItsQuestionIn(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    push(*surface, seq, "ss", FilmLab::restingAsk());
    surface->jumpToTarget();
    const double h0 = surface->spring().target[2];
    push(*surface, seq, "ss", FilmLab::sentTurn("book 9:30 Thursday with her"));
    const double shrankPt = h0 - surface->spring().target[2];
    std::vector<std::string> arrived;
    // Copied out now because the run must leave the arrivals empty, while the verdict needs the
    // keys afterwards.
    for (const auto& [key, value] : surface->rides().arrivals) arrived.push_back(key);
    std::vector<std::pair<const platform::View*, double>> bubbles;
    bool blankAtPush = true;
    for (const auto& pinned : surface->rides().pinnedRest)
        if (pinned.key == "transcript" && !pinned.rides && inContent(*surface, pinned.view.get())) {
            bubbles.emplace_back(pinned.view.get(), pinned.alpha);
            blankAtPush = blankAtPush && pinned.view->alphaValue() < 0.001;
        }
    int counted = 0;
    int fullAt = -1;
    const RideRun result = run(*surface, std::nullopt, 600, [&](Surface&) {
        ++counted;
        // The first full frame is kept once found. Without the test for an empty list, full would
        // stay true and frame 1 would be reported for bubbles that do not exist.
        if (fullAt >= 0 || bubbles.empty()) return;
        bool full = true;
        for (const auto& [view, alpha] : bubbles) full = full && view->alphaValue() >= alpha - 0.001;
        if (full) fullAt = counted;
    });
    frame.note("ride.send-shrinks", {{"shrankPt", rounded(shrankPt, 1)},
                                     {"frames", result.frames},
                                     {"arrived", arrived},
                                     {"bubbleFullAtFrame", fullAt},
                                     {"cropPt", rounded(result.cropPt, 1)},
                                     {"minAlpha", result.minAlpha}});
    const auto has = [&](const std::string& key) { return std::find(arrived.begin(), arrived.end(), key) != arrived.end(); };
    // Frame 1 is at time 0 and a step is 1 / 120 s, so frames 13 to 16 mean the bubble becomes
    // full between 100 and 125 ms. A bubble that never fills leaves fullAt at -1 and fails the
    // lower bound.
    return shrankPt > 8 && has("transcript") && has("pendingOrb") && has("workingLine") && !has("replyBody") &&
           !bubbles.empty() && blankAtPush && fullAt >= 13 && fullAt <= 16 && result.rode && result.minAlpha >= 0.999 &&
           result.cropPt <= 0 && !surface->springLive() && surface->rides().arrivals.empty() && pinnedAlphasRestored(*surface);
}

// Tells growth from movement: the field gets 21 taller with its top where it was, while the submit
// button moves down by 21. The field must therefore have no ride, and the button one that starts
// at -21, which draws it at its old place: a new y of 221 less 21 is 200.
bool ownGrowthRidesZero(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    push(*surface, seq, "own", streamingPayload());
    surface->jumpToTarget();
    const Surface::Controls from = surface->snapshot().layout.controls;
    Surface::Controls to = from;
    // Both keys must exist before the lines below index the map, since indexing would insert an
    // empty frame for a missing one.
    if (!to.count("typeField") || !to.count("typeSubmit")) return false;
    to["typeField"].height += 21;
    to["typeSubmit"].y += 21;
    surface->kickRides(from, to, false, false);
    const auto& rides = surface->rides().rides;
    const auto submit = rides.find("typeSubmit");
    const bool held = !rides.count("typeField") && submit != rides.end() && near(submit->second.x, -21, 0.001);
    surface->clearRides();
    return held;
}

void unchangedTarget(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    const Json working = {{"workingLine", "Checking your calendar"}};
    push(*surface, seq, "j2", working, "thinking");
    surface->jumpToTarget();
    push(*surface, seq, "j2", streamingPayload());
    const double a0 = surface->content().alphaValue();
    for (int i = 0; i < 26; ++i) surface->stepSpring(1.0 / 120);
    const double midAlpha = surface->content().alphaValue();
    const double startDist = surface->spring().springStartDist;
    Json confirm = streamingPayload();
    std::string reply = confirm.at("replyText").get<std::string>();
    // The new words are as long as the old, ten characters, so the text changes with little reason
    // for the layout to move. The reply must contain "One moment": otherwise find returns npos and
    // replace throws.
    reply.replace(reply.find("One moment"), 10, "One second");
    confirm["replyText"] = reply;
    push(*surface, seq, "j2-confirm", confirm);
    const double after = surface->content().alphaValue();
    const auto* replyTV = SurfaceLabAccess::reader(*surface).replyTV.get();
    frame.note("morph.unchanged-target",
               {{"midAlpha", midAlpha}, {"after", after}, {"startDist", surface->spring().springStartDist}});
    // Alpha and starting distance are compared exactly, because no step runs between the reads and
    // even a tiny change must come from the push. Finding the new words in the text view shows
    // that the payload was taken in and not ignored.
    frame.check("morph.unchanged-target-does-not-restart-the-fade",
                a0 < 0.001 && midAlpha > 0.01 && midAlpha < 0.999 && after == midAlpha &&
                    surface->view().inlineAlpha == midAlpha && surface->spring().springStartDist == startDist &&
                    surface->springLive() && replyTV && replyTV->string().find("One second") != std::string::npos);

    push(*surface, seq, "j2b", working, "thinking");
    surface->jumpToTarget();
    push(*surface, seq, "j2b", streamingPayload());
    for (int i = 0; i < 3; ++i) surface->stepSpring(1.0 / 120);
    // After three steps, 25 ms, the content is still blank but the spring is under way. A push
    // that measured the starting distance again from here would store a different number.
    const double kept = surface->spring().springStartDist;
    push(*surface, seq, "j2b-confirm", streamingPayload());
    frame.check("morph.unchanged-target-keeps-the-fades-starting-distance",
                surface->spring().springStartDist == kept && surface->content().alphaValue() < 0.001);
    surface->jumpToTarget();
}

} // namespace

void morphRideChecks(Frame& frame) {
    int seq = 900000;
    auto turn = rideSurface(frame);
    push(*turn, seq, "nt1", streamingPayload());
    turn->jumpToTarget();
    push(*turn, seq, "nt2", queuedStreamingPayload());
    // Read straight after the push, with no step in between, so the content is seen at the very
    // start of its fade.
    frame.check("morph.a-new-turn-still-blanks-and-fades", blanked(*turn));
    growthRound(frame, seq, 21);
    growthRound(frame, seq, 60);
    frame.check("ride.a-taller-send-is-not-drawn-under-the-riding-row", tallerSendNotDrawnUnder(frame, seq));
    frame.check("ride.a-send-fades-its-new-question-and-glyph-in-over-120ms", sendFadesItsQuestionIn(frame, seq));
    frame.check("ride.the-rows-own-growth-rides-zero", ownGrowthRidesZero(frame, seq));
    unchangedTarget(frame, seq);
}

} // namespace notch::selfcheck
