// The "morph", "ride" and "queue" checks of a queued line landing: a queued
// bubble under a streaming answer keeps the row on the glass and fades in only
// once the row has uncovered it; a line sent while busy is painted at Enter,
// stands through pushes that do not know it yet, and leaves by its id.
#include "notch-surface/selfcheck/QueueSections.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/QueuedLine.h"
#include "platform/ui/ScrollView.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;

// What the landing run saw of the compose row and the new bubble.
struct Landing {
    // Points the bar is due to grow: the spring's target after the push minus its height before.
    // The morph check needs more than 8, so a push that barely changes the height cannot pass it.
    double grewPt = 0;
    bool keptAtPush = false;
    bool held = false;
    bool rowStayed = false;
    bool drawnThrough = false;
    // Sample numbers counted from 1 in the run's callback; -1 means the bubble did not reach that
    // stage, and the checks treat it as a failure.
    int visibleAt = -1;
    int fullAt = -1;
    RideRun run;
};

// Settles a streaming answer, pushes the same answer with a queued line, then samples the bubble
// and the row until the run ends. Values that describe the moment of the push are taken before the
// run, because stepping the spring changes them.
Landing landQueuedBubble(Frame& frame, int& seq) {
    Landing landing;
    auto surface = rideSurface(frame);
    push(*surface, seq, "ql", streamingPayload());
    surface->jumpToTarget();
    const auto* row = composeRow(*surface);
    // The pointer is looked up again after the push, so whether a row existed beforehand has to be
    // remembered here; without it the fallback position of 0 could pass for a real one.
    const bool hadRow = row != nullptr;
    const double rowWas = row ? row->frame().minY() : 0;
    const double barWas = surface->spring().cur[2];
    push(*surface, seq, "ql", queuedStreamingPayload());
    // The live bar has not moved yet; the growth is where the spring is headed.
    landing.grewPt = surface->spring().target[2] - barWas;
    row = composeRow(*surface);
    // Measured before any step. A shift of half a point still passes, a shift of one point does
    // not.
    landing.rowStayed = row && hadRow && std::fabs(row->frame().minY() - rowWas) < 0.51;
    // Taking the smaller of the two alphas means a dip in either one counts as blanking.
    landing.keptAtPush = std::min(surface->content().alphaValue(), surface->view().inlineAlpha) >= 0.999;
    const auto& arrivals = surface->rides().arrivals;
    // A negative arrival value means the bubble is laid out but still waiting. The count test
    // comes first because at() throws on a missing key.
    landing.held = arrivals.count("queued0") && arrivals.at("queued0") < 0;
    int counted = 0;
    landing.run = run(*surface, std::nullopt, 600, [&](Surface& s) {
        ++counted;
        const Layout& layout = s.snapshot().layout;
        const auto bubble = layout.control("queued0");
        const auto field = layout.control("typeField");
        // The count has already gone up here, so samples without a bubble or a field still move
        // the frame numbers on.
        if (!bubble || !field) return;
        const double a = s.arrivalAlpha("queued0");
        const double rowTop = field->minY() + s.rideOffset("typeField");
        // The row's drawn top is its layout top plus the ride offset. With a field at 100 and an
        // offset of -12 the top is 88: a visible bubble ending at 88.4 passes, one ending at 88.6
        // counts as drawn through.
        if (a > 0.001) {
            if (bubble->maxY() > rowTop + 0.5) landing.drawnThrough = true;
            if (landing.visibleAt < 0) landing.visibleAt = counted;
        }
        if (a >= 1 && landing.fullAt < 0) landing.fullAt = counted;
    });

    frame.note("ride.queued-lands", {{"grewPt", rounded(landing.grewPt, 1)},
                                     {"frames", landing.run.frames},
                                     {"edgeErrPt", landing.run.edgeErrPt},
                                     {"viewErrPt", landing.run.viewErrPt},
                                     {"cropPt", rounded(landing.run.cropPt, 1)},
                                     {"minAlpha", landing.run.minAlpha},
                                     {"arrivalVisibleAtFrame", landing.visibleAt},
                                     {"arrivalFullAtFrame", landing.fullAt}});
    frame.check("morph.a-queued-bubble-landing-keeps-the-row-on-the-glass",
                landing.keptAtPush && landing.grewPt > 8 && landing.run.minAlpha >= 0.999);
    // The row position was taken straight after the push, so it could match even if nothing rode;
    // without a ride this check fails whatever rowStayed says.
    if (landing.run.rode)
        frame.check("ride.the-first-frame-shows-the-row-where-it-was", landing.rowStayed);
    else
        frame.check("ride.the-first-frame-shows-the-row-where-it-was", false);
    frame.check("ride.row-bottom-stays-bottomPad-above-live-edge.queued-bubble",
                landing.run.rode && landing.run.edgeErrPt < 0.01);
    frame.check("ride.the-row-is-drawn-where-the-ride-says-on-every-frame", landing.run.viewErrPt < 0.01);
    frame.check("ride.the-mask-never-crops-the-row-or-the-disc.queued-bubble", landing.run.cropPt <= 0);
    // A bubble that stayed invisible would also leave drawnThrough false, so it must have been
    // held at first and shown later as well.
    frame.check("ride.a-new-bubble-is-never-drawn-through-the-row",
                landing.held && landing.visibleAt >= 0 && !landing.drawnThrough);
    // At 1/120 second a step, 120 ms is 14.4 steps, hence the range of 13 to 15. Visible at sample
    // 20 and full at sample 34 gives 14.
    const int fade = landing.fullAt - landing.visibleAt;
    frame.check("ride.a-new-bubble-fades-in-over-120ms-once-uncovered",
                landing.visibleAt >= 0 && landing.fullAt >= 0 && fade >= 13 && fade <= 15);

    // Positions are compared exactly, with no tolerance: a pinned view left a fraction of a point
    // off its rest position fails.
    bool pinnedAtRest = true;
    for (const auto& pinned : surface->rides().pinnedRest)
        pinnedAtRest = pinnedAtRest && pinned.view->frame().minY() == pinned.restY;
    const auto& reader = surface->reader();
    // Both the optional rest frame and the scroll view are tested before they are dereferenced; a
    // missing one makes the result false.
    const bool replyAtRest = reader.replyRestFrame && reader.replyScroll && *reader.replyRestFrame == reader.replyScroll->frame();
    // Reaching the right frames is not enough: leftover rides, arrivals, offsets or a live row top
    // would mean the landing had not finished.
    frame.check("ride.lands-exactly-on-the-rest-frames", !surface->springLive() && surface->rides().rides.empty() &&
                                                             surface->rides().arrivals.empty() && pinnedAtRest && replyAtRest &&
                                                             surface->view().rideOffsets.empty() && !surface->view().liveRowTop);
    return landing;
}

// Checks the merge and survival rules through static Surface functions on small payloads, with no
// surface or spring involved. The second payload already holds the local line, the first does not.
void localPaintRules(Frame& frame) {
    const Json q1 = {{"queued", Json::array({{{"id", "m1"}, {"text", "first"}}})}};
    const Json q2 = {{"queued", Json::array({{{"id", "m1"}, {"text", "first"}}, {{"id", "nq-1"}, {"text", "second"}}})}};
    // The empty object must come back equal too, so the merge may not add an empty "queued" array
    // when there is nothing local.
    frame.check("queue.local-paint-is-the-identity-with-nothing-local",
                Surface::withLocalQueued(q1, {}) == q1 && Surface::withLocalQueued(Json::object(), {}) == Json::object());
    const std::vector<std::pair<std::string, std::string>> local = {{"nq-1", "second"}};
    const std::vector<std::string> painted = {"m1", "nq-1"};
    // Both inputs must give m1, nq-1. For q1 the local line is appended; for q2 its id is already
    // there, so appending it again would give three ids.
    frame.check("queue.a-local-paint-lands-last-and-never-twice",
                lineIds(QueuedLine::from(Surface::withLocalQueued(q1, local))) == painted &&
                    lineIds(QueuedLine::from(Surface::withLocalQueued(q2, local))) == painted);
    // Turns the survival rule round: a local line counts as acknowledged once its own id is among
    // the pushed ones. Another id, or an empty set, leaves it standing.
    const auto acknowledged = [](const std::set<std::string>& pushed) {
        return !Surface::localQueuedSurvives("a", false, pushed);
    };
    frame.check("queue.local-paint-reconciles-by-id.rule", acknowledged({"a"}) && !acknowledged({"b"}) && !acknowledged({}));
}

// What the fixture types: the words and a line break; the submit sends the field as it stands.
std::string typed(const std::string& words) { return words + "\n"; }

// Types a line into the compose row and sends it with Return; the id it went
// under (none without a row).
std::string send(Surface& surface, const std::string& text) {
    ComposeTextView* field = surface.composeField();
    if (!field) return {};
    surface.beginKey(*field);
    field->insertText(typed(text));
    // Puts an empty selection at the end of the text, so Return acts after the typed words and
    // replaces none of them.
    field->setSelectedRange({field->length(), 0});
    field->insertNewline();
    return surface.composeEditing().lastQueuedSubmitId;
}

// The arrival value of a control; -9, below every arrival, when it is not arriving.
double arrivalOf(const Surface& surface, const std::string& key) {
    const auto& arrivals = surface.rides().arrivals;
    const auto found = arrivals.find(key);
    return found == arrivals.end() ? -9 : found->second;
}

// Callers compare this list with an exact vector, so a missing, extra, repeated or reordered
// bubble fails.
std::vector<std::string> shownIds(const Surface& surface) { return lineIds(surface.view().queuedLines); }

} // namespace

// Checks the content rule first with two calls that differ only in the last argument, the ride
// flag, then runs the landing and the merge rules.
void queuedLandingChecks(Frame& frame) {
    // The content rule keeps a height-only change of one reply only while a ride carries it.
    const bool keeps = Surface::morphKeepsContent(SurfaceState::reply, SurfaceState::reply, true, 0.2, 0.2, true);
    const bool blanksWithoutRide = !Surface::morphKeepsContent(SurfaceState::reply, SurfaceState::reply, true, 0.2, 0.2, false);
    frame.check("morph.height-only-same-state-keeps-content", keeps);
    frame.check("morph.a-height-change-with-no-ride-still-blanks", blanksWithoutRide);
    int seq = 900000;
    landQueuedBubble(frame, seq);
    localPaintRules(frame);
}

// Takes one surface through four sent lines, each leaving the local queue another way: a push that
// holds its id, an acknowledgement followed by a push without it, a prefill, and an expiry. The
// order matters, since later steps expect the first line to be still queued.
void localPaintChecks(Frame& frame) {
    // The checks below pick these names by index, so the order here must match them.
    static const char* const names[] = {"queue.the-words-land-on-enter",
                                        "queue.a-push-made-before-main-read-the-press-leaves-them-standing",
                                        "queue.local-paint-reconciles-by-id",
                                        "queue.the-bubble-never-blinks-from-enter-to-rest",
                                        "queue.an-answered-submit-main-did-not-queue-leaves-with-its-push",
                                        "queue.words-handed-back-to-the-row-leave-the-stack",
                                        "queue.an-unanswered-press-leaves-when-its-clock-runs-out"};
    int seq = 900000;
    auto surface = rideSurface(frame);
    push(*surface, seq, "lq", streamingPayload());
    surface->jumpToTarget();
    const ComposeTextView* field = surface->composeField();
    if (!field) {
        // Without a compose row nothing below can run, so the names are all reported as failed
        // instead of going missing.
        for (const char* name : names) frame.check(name, false);
        return;
    }
    const std::string text = queuedFollowUp;
    const std::string first = send(*surface, text);
    // View and arrivals are held by reference, so later reads see the state after each send, push
    // or step.
    const NotchView& view = surface->view();
    const auto& arrivals = surface->rides().arrivals;
    // The id comparison comes first because it proves the list is not empty before front() is
    // used. The field must also be the same object and keep the focus, so sending does not
    // interrupt typing.
    const bool landed = shownIds(*surface) == std::vector{first} && view.queuedLines.front().text == text &&
                        !view.queuedLines.front().inTurn && surface->snapshot().layout.has("queued0") &&
                        arrivals.count("queued0") && arrivals.at("queued0") < 0 && surface->composeField() == field &&
                        surface->window().firstResponder() == field &&
                        std::min(surface->content().alphaValue(), view.inlineAlpha) >= 0.999;
    std::vector<double> drawn;
    // The first sample is taken before any step, so the frame at Enter itself is included: four
    // samples, three steps.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) surface->stepSpring(1.0 / 120);
        look(*surface, drawn);
    }

    // This push lacks the line and comes before any acknowledgement, so the local copy must stay.
    push(*surface, seq, "lq", streamingPayload());
    const bool standing = shownIds(*surface) == std::vector{first} && surface->localQueue().localQueued.size() == 1;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) surface->stepSpring(1.0 / 120);
        look(*surface, drawn);
    }

    // The rectangle and the arrival value are read between the acknowledgement and the push that
    // holds the line. Matching values afterwards show that the swap from local to pushed copy
    // neither moved the bubble nor restarted its fade.
    surface->handle({{"t", "typeSubmitAck"}, {"clientId", first}});
    const auto ackedRect = surface->snapshot().layout.control("queued0");
    const double ackedArrival = arrivalOf(*surface, "queued0");
    Json hosted = streamingPayload();
    hosted["queued"] = Json::array({{{"id", first}, {"text", text}}});
    push(*surface, seq, "lq", hosted);
    const double hostedArrival = arrivalOf(*surface, "queued0");
    const bool reconciled = surface->localQueue().localQueued.empty() && shownIds(*surface) == std::vector{first} &&
                            surface->snapshot().layout.control("queued0") == ackedRect &&
                            surface->keyFocus().pendingQueuedSubmits.empty() && hostedArrival == ackedArrival;
    look(*surface, drawn);
    const RideRun rest = run(*surface, std::nullopt, 600, [&](Surface& s) { look(s, drawn); });
    // Rounding is for the note only; the check below uses the raw samples.
    Json rounded3 = Json::array();
    for (double sample : drawn) rounded3.push_back(rounded(sample, 3));
    frame.note("queue.local-paint", {{"drawn", rounded3}, {"framesToRest", rest.frames}});

    frame.check(names[0], landed);
    frame.check(names[1], standing);
    frame.check(names[2], reconciled);
    // The samples span Enter, both pushes and the whole run, so a dip at any handover shows up
    // here. The empty test guards back().
    frame.check(names[3], neverFalls(drawn) && !drawn.empty() && std::fabs(drawn.back() - 0.45) <= 0.001 &&
                              rest.minAlpha >= 0.999 && rest.cropPt <= 0 && !surface->springLive());

    const std::string second = send(*surface, "and book it");
    const bool both = shownIds(*surface) == std::vector{first, second};
    // The hosted payload still lists only the first line. Once the second is acknowledged, a push
    // without it removes it, unlike the earlier push that came before an acknowledgement.
    surface->handle({{"t", "typeSubmitAck"}, {"clientId", second}});
    push(*surface, seq, "lq", hosted);
    frame.check(names[4], both && surface->localQueue().localQueued.empty() && shownIds(*surface) == std::vector{first} &&
                              !surface->snapshot().layout.has("queued1"));

    surface->settleSpring(600);
    const std::string third = send(*surface, "and the invoice");
    const bool withThird = shownIds(*surface) == std::vector{first, third};
    // The prefill carries the id of the sent line, which ties the returned words to their bubble:
    // the bubble goes and the words become the draft again.
    surface->handle({{"t", "composePrefill"}, {"text", "and the invoice"}, {"clientId", third}});
    frame.check(names[5], withThird && surface->localQueue().localQueued.empty() && shownIds(*surface) == std::vector{first} &&
                              surface->compose().composeDraft == "and the invoice");

    surface->settleSpring(600);
    // The previous step left its words in the row, and send inserts text without clearing first;
    // they would otherwise be sent along with the fourth line.
    surface->clearCompose();
    const std::string fourth = send(*surface, "and the receipt");
    const bool withFourth = shownIds(*surface) == std::vector{first, fourth};
    // Expiry is called directly, so the check does not wait for a real clock.
    surface->expireQueuedSubmitRecovery(fourth);
    // The recovered text keeps the line break that was typed, whereas the bubble text checked at
    // the first send has none.
    frame.check(names[6], withFourth && surface->localQueue().localQueued.empty() && shownIds(*surface) == std::vector{first} &&
                              surface->keyFocus().composeRecovery == typed("and the receipt"));
    surface->settleSpring(600);
}

} // namespace notch::selfcheck
