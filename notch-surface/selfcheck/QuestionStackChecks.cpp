// The "question" checks: taken lines stack under the spoken question, the
// status row and the answer stand under the last of them and the waiting lines
// stay dim below; a take moves everything on the spring (or cross-fades under
// reduced motion), three questions fold into one answered bubble without
// dimming, and with the thread open the taken lines are rows of the document.
#include "notch-surface/selfcheck/QueueSections.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/RectJson.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

// Also the text by which `questionInk` finds the departing copy, and the first line of the folded
// transcript in `answered`.
constexpr const char* question = "book 9:30 Thursday with her";
constexpr const char* boardPrep = "and tell her the board prep ran long";
// One hand-stepped frame. `allowedMove` predicts over the same constant, so the predicted and the
// stepped movement cover the same time.
constexpr double frameDt = 1.0 / 120;

Json history() {
    return Json::array({{{"who", "user"}, {"text", "and the board deck?"}},
                        {{"who", "vesk"}, {"text", "It is in the Board folder, updated this morning."}}});
}

// In the fixture lines the last field says whether the line is taken: true stands in the turn,
// false is still waiting.
Json asked(const std::vector<FixtureLine>& lines) { return pending(lines, question); }

// The pending question with the thread open and two history rows. `everyTakenLineIsARow` removes
// these two keys again to get the same lines with the thread closed.
Json threaded(const std::vector<FixtureLine>& lines) {
    Json payload = asked(lines);
    payload["scrolled"] = true;
    payload["history"] = history();
    return payload;
}

// The three questions answered in one reply.
Json answered(const std::string& reply) {
    Json payload = pending({}, std::string(question) + "\n" + boardPrep + "\n" + queuedFollowUp);
    // The payload starts as a pending one to share its other fields, so everything that marks it
    // as waiting has to go. The taken lines live on as lines of the transcript, which is what
    // makes the three questions one bubble.
    payload.erase("pending");
    payload.erase("workingLine");
    payload.erase("queued");
    payload["replyText"] = reply;
    return payload;
}

std::vector<std::string> idsOf(const std::vector<Json>& items) {
    std::vector<std::string> ids;
    // An item without an id gives an empty string, so the list keeps its length and a comparison
    // with the expected ids fails visibly.
    for (const auto& item : items) ids.push_back(item.value("id", ""));
    return ids;
}

std::optional<Rect> control(const Surface& surface, const std::string& key) { return surface.snapshot().layout.control(key); }

// The lower control comes first: `under(s, "queued0", "transcript")` asks whether the line lies
// below the question.
bool under(const Surface& surface, const std::string& lower, const std::string& upper) {
    return below(control(surface, lower), control(surface, upper));
}

// Where the view draws the control at this moment, ride included, while `layoutTop` gives the
// place it will rest at. The difference between the two is what is left of the ride. Callers
// choose `absent`, and when both are compared they pass different values, such as -1 and -2, so
// that two missing controls do not look equal.
double drawnTop(const Surface& surface, const std::string& key, double absent) {
    const auto drawn = surface.view().riding(key);
    return drawn ? drawn->minY() : absent;
}

double layoutTop(const Surface& surface, const std::string& key, double absent) {
    const auto rect = control(surface, key);
    return rect ? rect->minY() : absent;
}

bool arriving(const Surface& surface, const std::string& key) { return surface.rides().arrivals.count(key) != 0; }

int distinct(const std::vector<double>& samples) {
    // Counts the different positions among the samples. A jump gives one or two however many
    // frames are sampled, and a real ride gives many; the callers ask for at least 7.
    return static_cast<int>(std::set<double>(samples.begin(), samples.end()).size());
}

// How far the shape spring moves a ride channel in one frame; 0 without one.
double allowedMove(const Surface& surface, const std::string& key) {
    const auto ride = rideMark(surface, key);
    if (!ride) return 0;
    const double x = ride->offset;
    const double v = ride->velocity;
    // The closed form of a damped spring around rest, for any starting offset and speed;
    // `exactSpring` is the same motion starting one unit away and at rest. With an offset of 30
    // and no speed, one frame leaves about 29.64, so the allowed move is about 0.36 points.
    const double next = std::exp(-springRate * frameDt) * (x * std::cos(springOmega * frameDt) +
                                                           (v + springRate * x) / springOmega * std::sin(springOmega * frameDt));
    return std::fabs(next - x);
}

// The arrival of the new question plus what is left of its departing copy.
double questionInk(const Surface& surface) {
    double left = 0;
    for (const auto& departure : surface.rides().departures)
        if (departure.text == question) {
            // The copy's ink falls as its progress p goes from 0 to 1. At p = 0.3 a full copy
            // still gives 0.7, and an arrival at 0.3 brings the sum to 1. The loop stops at the
            // first match, so a second departure with the same text would not count twice.
            left = departure.ink * (1 - departure.p);
            break;
        }
    return surface.arrivalAlpha("transcript") + left;
}

// Tests the ordering rules on bare payloads, without building a surface.
bool stackRule() {
    // Taken and waiting lines are interleaved on purpose. Taken ones must come first, with both
    // groups keeping their own order, and the last entry must drop out because its text is empty.
    const Json payload = {{"queued", Json::array({{{"id", "w0"}, {"text", "late"}},
                                                  {{"id", "t1"}, {"text", "a"}, {"inTurn", true}},
                                                  {{"id", "w2"}, {"text", "b"}},
                                                  {{"id", "t3"}, {"text", "c"}, {"inTurn", true}},
                                                  {{"id", "x"}, {"text", ""}}})}};
    const std::vector<std::string> order = {"t1", "t3", "w0", "w2"};
    const auto [taken, waiting] = QueuedLine::split(payload["queued"]);
    // Without "inTurn" a line counts as waiting, and a stack of nothing but waiting lines keeps
    // the order it came in.
    const Json untaken = {{"queued", Json::array({{{"id", "a"}, {"text", "a"}}, {{"id", "b"}, {"text", "b"}}})}};
    // There are slots for the two waiting lines and none for the taken ones, as when the thread
    // shows taken lines as rows. `drawnQueuedIds` must still name all four.
    const Surface::Controls slots = {{"queued2", Rect{}}, {"queued3", Rect{}}};
    bool rides = true;
    // The status orb, the working label and the queued lines move with the question; the question
    // itself and the reply body do not belong to that group.
    for (const char* key : {"pendingOrb", "workingLine", "queued3"}) rides = rides && Surface::ridesInTheQuestion(key);
    for (const char* key : {"transcript", "replyBody"}) rides = rides && !Surface::ridesInTheQuestion(key);
    return lineIds(QueuedLine::stack(payload)) == order && idsOf(taken) == std::vector<std::string>{"t1", "t3"} &&
           idsOf(waiting) == std::vector<std::string>{"w0", "w2"} &&
           lineIds(QueuedLine::stack(untaken)) == std::vector<std::string>{"a", "b"} &&
           Surface::drawnQueuedIds(payload, slots) == order && rides;
}

bool statusRowUnderTheLastTaken(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    push(*surface, seq, "qs", asked({{"q1", boardPrep, true}, {"q2", queuedFollowUp, true}, {"q3", "and the invoice", false}}));
    // Brings the surface to rest first, so the positions read below are final ones and not a
    // moment of the opening animation.
    surface->jumpToTarget();
    const Surface& s = *surface;
    const auto transcript = control(s, "transcript");
    const auto taken0 = control(s, "queued0");
    const auto taken1 = control(s, "queued1");
    const auto reply = control(s, "replyBody");
    frame.note("question.layout", {{"transcript", rectOrEmpty(transcript)},
                                   {"taken0", rectOrEmpty(taken0)},
                                   {"taken1", rectOrEmpty(taken1)},
                                   {"status", rectOrEmpty(control(s, "pendingOrb"))},
                                   {"waiting", rectOrEmpty(control(s, "queued2"))},
                                   {"row", rectOrEmpty(control(s, "typeField"))}});
    bool order = under(s, "queued0", "transcript") && under(s, "queued1", "queued0");
    // The orb, its label and the reply body are each tested against the last taken line. Testing
    // against the first would let them overlap the second.
    for (const char* key : {"pendingOrb", "workingLine", "replyBody"}) order = order && under(s, key, "queued1");
    order = order && under(s, "queued2", "replyBody") && under(s, "queued2", "pendingOrb") && under(s, "typeField", "queued2");
    // The gaps are 6 points from the question to the first taken line and 22 from the last taken
    // line to the reply. With the question ending at 100 the first line starts at 106; with the
    // second line ending at 160 the reply starts at 182. The right edges of question and line must
    // agree too.
    const bool placed = transcript && taken0 && taken1 && reply && std::fabs(taken0->maxX() - transcript->maxX()) < 0.5 &&
                        std::fabs(taken0->minY() - transcript->maxY() - 6) < 0.5 &&
                        std::fabs(reply->minY() - taken1->maxY() - 22) < 0.5;
    const bool inks =
        std::fabs(ink(s, "q1") - 1) <= 0.001 && std::fabs(ink(s, "q2") - 1) <= 0.001 && std::fabs(ink(s, "q3") - 0.45) <= 0.001;
    return order && placed && lineIds(s.view().queuedLines) == std::vector<std::string>{"q1", "q2", "q3"} && inks;
}

bool answerUnderTheTakenLines(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    // The reply is already streaming, so there must be no orb. Slots are numbered across both
    // groups: the taken line is "queued0" above the reply and the waiting one "queued1" below it.
    push(*surface, seq, "qs2",
         stack({{"s1", "and the car for Friday", true}, {"s2", queuedFollowUp, false}}, streamingPayload()));
    surface->jumpToTarget();
    const Surface& s = *surface;
    return under(s, "queued0", "transcript") && under(s, "replyBody", "queued0") && under(s, "queued1", "replyBody") &&
           under(s, "typeField", "queued1") && !s.snapshot().layout.has("pendingOrb");
}

// A single waiting line under a streaming reply is taken, so it has to travel up across the reply
// text to its new place. During that ride it must sit in a lift view on top of the content, and
// afterwards the lift must be gone and the reply must have slid down under it.
bool risingLineDrawnOver(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    push(*surface, seq, "lf", stack({{"q3", "and the invoice", false}}, streamingPayload()));
    surface->jumpToTarget();
    const auto& reader = surface->reader();
    // Read before the second push, since the first frame after the take must still show the reply
    // at this height.
    const double replyWas = reader.replyScroll ? reader.replyScroll->frame().minY() : 0;
    push(*surface, seq, "lf", stack({{"q3", "and the invoice", true}}, streamingPayload()));
    // Held in a local because it is asked for its superview after the ride, when the surface may
    // have let go of it.
    const auto lift = surface->rides().liftView;
    const auto& subviews = surface->content().subviews();
    // The lift must be the last of the content's subviews, which places it over the reply. The
    // check for a non-null lift is part of this flag, and the return below tests the flag before
    // it uses the pointer.
    const bool lifted = surface->view().liftedSlots == std::set<int>{0} && lift && lift->superview() == &surface->content() &&
                        !subviews.empty() && subviews.back() == lift && reader.replyScroll &&
                        std::fabs(reader.replyScroll->frame().minY() - replyWas) < 0.51;
    std::vector<double> positions;
    // 600 frames at 1/120 s are five seconds. The cap ends the loop if the spring does not settle,
    // and the comparisons with the resting layout then decide.
    for (int i = 0; i < 600 && surface->springLive(); ++i) {
        surface->stepSpring(frameDt);
        if (reader.replyScroll) positions.push_back(reader.replyScroll->frame().minY());
    }
    const auto reply = control(*surface, "replyBody");
    return lifted && surface->view().liftedSlots.empty() && !lift->superview() && distinct(positions) >= 7 && reply &&
           reader.replyScroll && std::fabs(reader.replyScroll->frame().minY() - reply->minY()) < 0.51 &&
           under(*surface, "replyBody", "queued0");
}

// The surface of the take, the waiting line and the fold, checked in turn.
void takeAndFold(Frame& frame, int& seq) {
    // One surface goes through all three steps, so their order matters: the waiting-line check
    // reads the state the first take left, and the fold needs both lines taken and the spring
    // settled.
    auto surface = rideSurface(frame);
    push(*surface, seq, "tk", asked({{"q1", boardPrep, false}, {"q2", queuedFollowUp, false}}));
    surface->jumpToTarget();
    // A copy and not a reference, because the next push replaces the snapshot and the old
    // positions are needed until the second check.
    const Layout before = surface->snapshot().layout;
    const auto rebuilds = surface->rides().rebuildCount;
    push(*surface, seq, "tk", asked({{"q1", boardPrep, true}, {"q2", queuedFollowUp, false}}));
    const Surface& s = *surface;
    const auto& reader = s.reader();
    // The first frame after the take must look like the last one before it: the same drawn tops,
    // and nothing fading in.
    bool preconditions = true;
    for (const char* key : {"pendingOrb", "workingLine", "queued0"}) {
        const auto was = before.control(key);
        preconditions = preconditions && was && std::fabs(drawnTop(s, key, 0) - was->minY()) < 0.51 && !arriving(s, key);
    }
    const auto replyWas = before.control("replyBody");
    preconditions = preconditions && replyWas && reader.replyScroll &&
                    std::fabs(reader.replyScroll->frame().minY() - replyWas->minY()) < 0.51 && !arriving(s, "replyBody");
    const auto orbWas = before.control("pendingOrb");
    const auto takenWas = before.control("queued0");
    // The layout itself must have moved by more than 20 points, the status row down and the taken
    // line up. Otherwise a surface that simply stood still would meet the conditions above.
    preconditions = preconditions && orbWas && takenWas && layoutTop(s, "pendingOrb", 0) > orbWas->minY() + 20 &&
                    layoutTop(s, "queued0", 0) < takenWas->minY() - 20;

    std::vector<double> statusY;
    double worstUnsprungStep = 0;
    double statusInkMin = 1;
    bool together = true;
    double allowed = 0;
    const RideRun result = run(*surface, std::nullopt, 600, [&](Surface& live) {
        const auto orb = live.view().riding("pendingOrb");
        const auto working = live.view().riding("workingLine");
        // A frame without either control gives no sample; the demand for at least 9 samples below
        // catches a ride in which they were missing.
        if (!orb || !working) return;
        // `allowed` still holds the prediction made at the previous sample, so the comparison has
        // to come before the next line renews it. A move of 0.9 points with 0.5 allowed counts as
        // an excess of 0.4. The first sample has nothing to compare with and is skipped.
        if (!statusY.empty()) worstUnsprungStep = std::max(worstUnsprungStep, std::fabs(orb->minY() - statusY.back()) - allowed);
        allowed = allowedMove(live, "pendingOrb");
        statusY.push_back(orb->minY());
        // Compares how far the orb and the label are from their resting places, not their
        // positions, so a difference in height between the two does not matter.
        if (std::fabs((orb->minY() - layoutTop(live, "pendingOrb", 0)) - (working->minY() - layoutTop(live, "workingLine", 0))) >
            0.51)
            together = false;
        statusInkMin = std::min({statusInkMin, live.arrivalAlpha("pendingOrb"), live.arrivalAlpha("workingLine")});
    });
    Json firstSamples = Json::array();
    for (std::size_t i = 0; i < statusY.size() && i < 40; ++i) firstSamples.push_back(rounded(statusY[i], 3));
    frame.note("question.take", {{"statusY", firstSamples},
                                 {"frames", result.frames},
                                 {"worstUnsprungStep", rounded(worstUnsprungStep, 3)},
                                 {"statusInkMin", rounded(statusInkMin, 3)}});
    const auto replyRest = control(s, "replyBody");
    // The fallbacks differ, so if the orb were missing from both the view and the layout this
    // would still fail.
    const bool atRest = std::fabs(drawnTop(s, "pendingOrb", -1) - layoutTop(s, "pendingOrb", -2)) <= 0.01 &&
                        s.rides().rides.empty() && replyRest && reader.replyScroll &&
                        std::fabs(reader.replyScroll->frame().minY() - replyRest->minY()) < 0.51;
    // The rebuild count must be exactly one higher: the take rebuilds once, and the frames of the
    // ride must not rebuild again. The samples must also show a gradual ride at full ink, with no
    // step more than one point beyond the spring's own.
    frame.check("question.taking-a-line-moves-the-status-row-on-the-spring",
                preconditions && statusY.size() >= 9 && distinct(statusY) >= 7 && atRest && together && worstUnsprungStep <= 1 &&
                    statusInkMin >= 0.999 && result.minAlpha >= 0.999 && result.cropPt <= 0 && !s.springLive() &&
                    under(s, "pendingOrb", "queued0") && std::fabs(ink(s, "q1") - 1) <= 0.001 &&
                    s.rides().rebuildCount == rebuilds + 1);

    // The second line keeps its slot, because one taken and one waiting line stack in the same
    // order as two waiting ones. `before.has` is needed since two absent controls would compare as
    // equal.
    frame.check("question.a-waiting-line-stays-dim-below-the-status-row",
                control(s, "queued1") == before.control("queued1") && before.has("queued1") && under(s, "queued1", "replyBody") &&
                    std::fabs(ink(s, "q2") - 0.45) <= 0.001);

    // Takes the second line as well and lets the ride finish, so the fold starts from a stack at
    // rest with nothing else in motion.
    push(*surface, seq, "tk", asked({{"q1", boardPrep, true}, {"q2", queuedFollowUp, true}}));
    surface->settleSpring(600);
    const auto stackBottom = control(s, "queued1");
    const double stackBottomWas = stackBottom ? stackBottom->maxY() : 0;
    // Has to be read before the answer is pushed; it is the height the reply must start from and
    // must not end below.
    const double replyTopWas = layoutTop(s, "replyBody", 0);
    push(*surface, seq, "tk", answered("Booked 9:30 Thursday with Priya and told her the board prep ran long."));
    // Three copies depart, the question and the two taken lines. All are still at progress 0 with
    // full ink while the new bubble is invisible, so the first frame of the fold shows the old
    // picture.
    bool copies = s.rides().departures.size() == 3;
    for (const auto& departure : s.rides().departures) copies = copies && departure.p == 0 && departure.ink > 0.99;
    const bool foldReady = copies && s.arrivalAlpha("transcript") < 0.001 && reader.replyScroll &&
                           std::fabs(reader.replyScroll->frame().minY() - replyTopWas) < 0.51;
    bool neverDimmed = true;
    const RideRun fold = run(*surface, std::nullopt, 600, [&](Surface& live) {
        // Sampled through the whole fold: the new bubble must gain ink as fast as the old question
        // loses it, so that their sum stays at 1.
        if (questionInk(live) < 0.999) neverDimmed = false;
    });
    frame.note("question.fold", {{"frames", fold.frames},
                                 {"stackBottomWas", rounded(stackBottomWas, 3)},
                                 {"transcript", rectOrEmpty(control(s, "transcript"))},
                                 {"reply", rectOrEmpty(control(s, "replyBody"))}});
    // Both lists of departures, the surface's and the view's, must be empty at the end, or an old
    // copy would stay on screen.
    frame.check("question.the-one-reply-lands-under-the-questions",
                foldReady && neverDimmed && fold.minAlpha >= 0.999 && fold.cropPt <= 0 && !s.springLive() &&
                    s.rides().departures.empty() && s.view().departures.empty() && !s.snapshot().layout.has("queued0") &&
                    under(s, "replyBody", "transcript") && s.snapshot().layout.has("replyBody") &&
                    layoutTop(s, "replyBody", 0) <= replyTopWas + 0.01);
}

bool reducedMotionCrossfades(Frame& frame, int& seq) {
    // Each entry tries one case of the rule. The orb and the queued line change their y and are
    // named; the working label and the question stay put and are not. The entry field moves from
    // 90 to 99 but is not part of the question, and "queued1" has no earlier place to fade from.
    const Surface::Controls from = {{"pendingOrb", {0, 10, 18, 18}},
                                    {"queued0", {0, 40, 9, 9}},
                                    {"workingLine", {20, 10, 90, 18}},
                                    {"transcript", {}},
                                    {"typeField", {0, 90, 9, 9}}};
    const Surface::Controls to = {{"pendingOrb", {0, 50, 18, 18}},   {"queued0", {0, 20, 9, 9}},
                                  {"workingLine", {20, 10, 90, 18}}, {"transcript", {}},
                                  {"typeField", {0, 99, 9, 9}},      {"queued1", {}}};
    const auto rule = Surface::crossfadesUnderReducedMotion(from, to, false);
    const bool ruleHolds = rule == std::vector<std::string>{"pendingOrb", "queued0"};

    auto surface = rideSurface(frame, true);
    const Surface& s = *surface;
    push(*surface, seq, "rq", asked({{"q1", boardPrep, false}, {"q2", queuedFollowUp, false}}));
    const auto fieldWas = control(s, "typeField");
    push(*surface, seq, "rq", asked({{"q1", boardPrep, true}, {"q2", queuedFollowUp, false}}));
    // Under reduced motion nothing rides: the controls are drawn at their new places at once, and
    // what animates is their ink. The field and the waiting line did not move, so they must not
    // fade in.
    bool takeReady = s.rides().rides.empty() && s.view().riding("pendingOrb") == control(s, "pendingOrb") &&
                     s.view().riding("queued0") == control(s, "queued0") && !arriving(s, "typeField") &&
                     !arriving(s, "queued1") && s.springLive() && control(s, "typeField") == fieldWas;
    // The three controls that changed place begin invisible there.
    for (const char* key : {"pendingOrb", "workingLine", "queued0"}) takeReady = takeReady && s.arrivalAlpha(key) < 0.001;
    std::vector<double> samples;
    bool rode = false;
    for (int i = 0; i < 600 && s.springLive(); ++i) {
        surface->stepSpring(frameDt);
        samples.push_back(s.arrivalAlpha("pendingOrb"));
        rode = rode || !s.rides().rides.empty();
    }
    const int inkFrame = static_cast<int>(samples.size());
    // 13 to 16 frames are about 0.11 to 0.13 s. The frame count is tested before `samples.back()`
    // is read, so an empty list does not get that far.
    const bool take = inkFrame >= 13 && inkFrame <= 16 && neverFalls(samples) && samples.back() >= 0.999 && !rode &&
                      under(s, "pendingOrb", "queued0");

    push(*surface, seq, "rq", asked({{"q1", boardPrep, true}, {"q2", queuedFollowUp, true}}));
    surface->settleSpring(600);
    // A copy of the target taken before the answer arrives, to tell whether the fold changes the
    // surface's shape.
    const Surface::Shape targetWas = s.spring().target;
    push(*surface, seq, "rq", answered("Booked 9:30 Thursday with Priya."));
    bool foldResized = false;
    for (std::size_t i = 0; i < targetWas.size(); ++i)
        foldResized = foldResized || std::fabs(s.spring().target[i] - targetWas[i]) > 0.25;
    // If any part of the target shape moved by more than 0.25, the resize alone is accepted. If
    // the shape stayed, the fold must be a cross-fade: three departing copies, an invisible new
    // bubble and no rides.
    const bool foldReady =
        foldResized || (s.rides().departures.size() == 3 && s.arrivalAlpha("transcript") < 0.001 && s.rides().rides.empty());
    bool neverDimmed = true;
    int foldFrame = 0;
    for (; foldFrame < 600 && s.springLive(); ++foldFrame) {
        surface->stepSpring(frameDt);
        if (questionInk(s) < 0.999) neverDimmed = false;
    }
    Json keys = Json::array();
    for (const auto& key : rule) keys.push_back(key);
    frame.note("question.reduced-motion",
               {{"rule", keys}, {"inkFrame", inkFrame}, {"foldFrame", foldFrame}, {"foldResized", foldResized}});
    // Fewer than 17 frames for the fold matches the upper limit of the take above, and it also
    // rules out a loop that ran into its cap.
    return ruleHolds && takeReady && take && foldReady && neverDimmed && foldFrame < 17 && s.rides().departures.empty() &&
           !s.springLive();
}

bool longLineRidesAtItsSize(Frame& frame, int& seq) {
    const std::string reminder = "and remind her the deck still needs the Q3 numbers from finance";
    std::string longLine = reminder;
    // The reminder appears six times in all, long enough that the taken bubble and the waiting one
    // differ in height.
    for (int i = 1; i < 6; ++i) longLine.append(" ").append(reminder);
    auto surface = rideSurface(frame);
    const Surface& s = *surface;
    push(*surface, seq, "ll", asked({{"q1", longLine, false}}));
    surface->jumpToTarget();
    const auto was = control(s, "queued0");
    push(*surface, seq, "ll", asked({{"q1", longLine, true}}));
    const auto is = control(s, "queued0");
    // The ride must have begun: the line is drawn at its old top, has a ride channel of its own
    // and is not fading in.
    const bool preconditions = was && std::fabs(drawnTop(s, "queued0", 0) - was->minY()) < 0.51 && !arriving(s, "queued0") &&
                               s.rides().rides.count("queued0");
    double lowest = 1;
    int steps = 0;
    for (; steps < 600 && s.springLive(); ++steps) {
        surface->stepSpring(frameDt);
        lowest = std::min(lowest, s.arrivalAlpha("queued0"));
    }
    frame.note("question.long-take", {{"was", rectOrEmpty(was)}, {"is", rectOrEmpty(is)}, {"frames", steps}});
    // The taken bubble must be more than 20 points shorter than the waiting one. The last
    // comparison is of whole rectangles, so the drawn size must match the layout as well as the
    // position.
    return was && is && is->height + 20 < was->height && preconditions && lowest >= 0.999 && !s.springLive() &&
           s.view().riding("queued0") == control(s, "queued0");
}

// Keeps the order of the layout's own row list and leaves out the history rows, whose keys start
// with "hist.".
std::vector<std::string> liveRowKeys(const Layout& layout) {
    std::vector<std::string> keys;
    for (const auto& row : layout.threadRows)
        if (row.key.starts_with("live.")) keys.push_back(row.key);
    return keys;
}

// Checks the order twice, by geometry and by place in the row list, because a row could be drawn
// at the right height and still be listed in the wrong place.
bool threadKeepsTheOrder(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    push(*surface, seq, "th", threaded({{"q1", boardPrep, true}, {"q2", queuedFollowUp, false}}));
    surface->jumpToTarget();
    const Layout& layout = surface->snapshot().layout;
    const auto keys = liveRowKeys(layout);
    Json rows = Json::array();
    for (const auto& key : keys) rows.push_back(key);
    frame.note("question.thread", {{"rows", rows}});
    const auto user = std::find(keys.begin(), keys.end(), "live.user");
    const auto taken = std::find(keys.begin(), keys.end(), "live.taken.0.user");
    // The taken line is a row of the document, so no bubble stands in its slot;
    // the waiting line keeps its bubble in the slot after the taken lines.
    return below(layout.threadRow("live.taken.0.user"), layout.threadRow("live.user")) &&
           below(layout.threadRow("live.pending"), layout.threadRow("live.taken.0.user")) && !layout.has("queued0") &&
           user != keys.end() && taken != keys.end() && taken > user &&
           Surface::drawnQueuedIds(surface->snapshot().payload, layout.controls) == std::vector<std::string>{"q1", "q2"};
}

// The row's y on the surface, after scrolling and riding. `pendingRowY` below reads the same row's
// view in the coordinates of the document instead.
double onGlass(const Surface& surface, const std::string& rowKey, double absent) {
    const auto rows = surface.docRowsOnGlass();
    const auto found = rows.find(rowKey);
    return found == rows.end() ? absent : found->second.y;
}

double pendingRowY(const Surface& surface) {
    const auto* row = surface.reader().pendingRowView.get();
    return row ? row->frame().minY() : 0;
}

bool threadTakeRides(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    const Surface& s = *surface;
    push(*surface, seq, "tt", threaded({{"q1", boardPrep, false}, {"q2", queuedFollowUp, false}}));
    surface->jumpToTarget();
    // Positions are taken on the glass, so a take that also scrolls or resizes the thread is still
    // measured as the eye would see it.
    const double pendingWas = onGlass(s, "live.pending", -1);
    const auto rebuilds = s.rides().rebuildCount;
    const Rect barWas = s.snapshot().layout.bar;
    const double bubbleWas = drawnTop(s, "queued0", -1);
    push(*surface, seq, "tt", threaded({{"q1", boardPrep, true}, {"q2", queuedFollowUp, false}}));
    Json rides0 = Json::array();
    for (const auto& [key, channel] : s.rides().rides) rides0.push_back(key);
    const Layout& layout = s.snapshot().layout;
    const auto pendingRow = layout.threadRow("live.pending");
    const auto* thread = s.reader().threadScroll.get();
    // Converts the row's resting place from document to surface coordinates. A row at 300 in a
    // scroll view whose top is at 60, scrolled by 180, rests at 300 + 60 - 180 = 180.
    const double pendingRest =
        thread && pendingRow ? pendingRow->minY() + thread->frame().minY() - thread->contentView().bounds().minY() : -2;
    // At the first frame the pending row is still at its old place though its resting place is
    // more than 20 points away, and the taken row starts where the waiting bubble was drawn. The
    // fallback of -9 differs from the bubble's -1, so two missing items do not match. The view's
    // frame must equal the layout row plus the ride offset.
    const bool preconditions =
        std::fabs(onGlass(s, "live.pending", -1) - pendingWas) < 0.51 && std::fabs(pendingRest - pendingWas) > 20 &&
        s.rides().rebuildCount == rebuilds + 1 && layout.threadRow("live.taken.0.user") &&
        std::fabs(onGlass(s, "live.taken.0.user", -9) - bubbleWas) < 0.51 && pendingRow &&
        std::fabs(pendingRowY(s) - (pendingRow->minY() + s.rideOffset(Surface::docRideKey("live.pending")))) <= 0.01;
    std::vector<double> samples;
    double worstUnsprungStep = 0;
    for (int i = 0; i < 600 && s.springLive(); ++i) {
        const double before = onGlass(s, "live.pending", 0);
        // Has to be read before the step, which changes the offset and the speed the prediction
        // starts from.
        const double allowed = allowedMove(s, Surface::docRideKey("live.pending"));
        surface->stepSpring(frameDt);
        const double after = onGlass(s, "live.pending", 0);
        samples.push_back(after);
        worstUnsprungStep = std::max(worstUnsprungStep, std::fabs(after - before) - allowed);
    }
    frame.note("question.thread-take", {{"pendingWas", rounded(pendingWas, 3)},
                                        {"pendingRest", rounded(pendingRest, 3)},
                                        {"frames", samples.size()},
                                        {"worstUnsprungStep", rounded(worstUnsprungStep, 3)},
                                        {"rides0", rides0},
                                        {"barWas", rectJSON(barWas)},
                                        {"bar", rectJSON(layout.bar)},
                                        {"views", s.rides().docRest.size()}});
    const auto restRow = s.snapshot().layout.threadRow("live.pending");
    // Asking for 7 distinct samples first also guarantees that `samples.back()` exists. A missing
    // row falls back to -1 here and to 0 in `pendingRowY`, which fails the last comparison.
    return preconditions && distinct(samples) >= 7 && worstUnsprungStep <= 1 && !s.springLive() &&
           std::fabs(samples.back() - pendingRest) <= 0.01 && s.rides().rides.empty() &&
           std::fabs(pendingRowY(s) - (restRow ? restRow->minY() : -1)) <= 0.01;
}

// Compares the same 24 taken lines with the thread open and closed. Open, the document can scroll,
// so all of them must be rows and nothing may overflow; closed, at least one must go into the
// overflow count.
bool everyTakenLineIsARow(Frame& frame, int& seq) {
    std::vector<FixtureLine> lines;
    for (int n = 0; n < 24; ++n) {
        std::string id = "m";
        id += std::to_string(n);
        std::string text = queuedFollowUp;
        text += " — number ";
        text += std::to_string(n + 1);
        lines.push_back({id, text, true});
    }
    auto open = rideSurface(frame);
    push(*open, seq, "mt", threaded(lines));
    open->jumpToTarget();
    const Layout& a = open->snapshot().layout;
    int rows = 0;
    bool ordered = true;
    std::optional<Rect> previous;
    for (int n = 0; n < 24; ++n) {
        std::string key = "live.taken.";
        key += std::to_string(n);
        key += ".user";
        const auto row = a.threadRow(key);
        // A missing row is skipped here and shows up in the count, which must be 24.
        if (!row) continue;
        ++rows;
        // A row may not start above the end of the one before it, with 0.01 allowed for rounding.
        // After the loop `previous` holds the last taken row, and the pending row must lie below
        // that one.
        if (previous && row->minY() < previous->maxY() - 0.01) ordered = false;
        previous = row;
    }
    Json closedPayload = threaded(lines);
    closedPayload.erase("scrolled");
    closedPayload.erase("history");
    auto closed = rideSurface(frame);
    push(*closed, seq, "mc", closedPayload);
    closed->jumpToTarget();
    const int closedOverflow = closed->snapshot().layout.takenOverflow;
    frame.note("question.thread-many", {{"rows", rows}, {"closedOverflow", closedOverflow}});
    std::optional<Rect> lastRow;
    // Ends up with the last row of the whole document; its bottom must fit within the document
    // height, or the end of the thread could not be scrolled to.
    for (const auto& row : a.threadRows) lastRow = row.rect;
    const bool withinDoc = lastRow && lastRow->maxY() <= a.threadDocH + 0.01;
    return rows == 24 && ordered && below(a.threadRow("live.pending"), previous) &&
           below(a.threadRow("live.taken.0.user"), a.threadRow("live.user")) && a.takenOverflow == 0 && !a.has("takenOverflow") &&
           closedOverflow >= 1 && withinDoc;
}

// The same take on the island, where the logo and its label play the part of the status row: the
// line first hangs below the logo and then moves above it.
bool islandLockupUnderTheTaken(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    const Surface& s = *surface;
    push(*surface, seq, "il", islandPl({{"q1", boardPrep, false}, {"q2", queuedFollowUp, false}}), "thinking");
    surface->jumpToTarget();
    const Rect logoWas = control(s, "logo").value_or(Rect{});
    const bool hanging = below(control(s, "queued0"), logoWas);
    push(*surface, seq, "il", islandPl({{"q1", boardPrep, true}, {"q2", queuedFollowUp, false}}), "thinking");
    // What is left of the logo's ride. The label must show the same shift, or the two would drift
    // apart while moving.
    const double logoShift = drawnTop(s, "logo", 0) - layoutTop(s, "logo", 0);
    // The island's working label is the control "thinkingText"; it rides with the glyph.
    const double thinkingShift = drawnTop(s, "thinkingText", 0) - layoutTop(s, "thinkingText", 0);
    const bool startsInPlace =
        std::fabs(drawnTop(s, "logo", 0) - logoWas.minY()) < 0.51 && std::fabs(thinkingShift - logoShift) < 0.51;
    // The list starts with the position before any step, so the first frame's move is included in
    // `maxStep`.
    std::vector<double> samples = {drawnTop(s, "logo", 0)};
    // Both the content's alpha and the inline alpha are watched, so a fade hidden in either one is
    // noticed.
    double lowest = std::min(s.content().alphaValue(), s.view().inlineAlpha);
    for (int i = 1; i < 600 && s.springLive(); ++i) {
        surface->stepSpring(frameDt);
        samples.push_back(drawnTop(s, "logo", 0));
        lowest = std::min({lowest, s.content().alphaValue(), s.view().inlineAlpha});
    }
    double maxStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) maxStep = std::max(maxStep, std::fabs(samples[i] - samples[i - 1]));
    frame.note("question.island", {{"logoWas", rectJSON(logoWas)},
                                   {"logo", rectOrEmpty(control(s, "logo"))},
                                   {"taken", rectOrEmpty(control(s, "queued0"))},
                                   {"waiting", rectOrEmpty(control(s, "queued1"))},
                                   {"frames", samples.size()},
                                   {"maxStep", rounded(maxStep, 3)}});
    // The moves are held under a flat 6 points a frame here, not compared with `allowedMove`. The
    // logo must also come to rest more than 20 points lower, so that there was a real distance to
    // ride.
    return hanging && startsInPlace && under(s, "logo", "queued0") && under(s, "queued1", "logo") &&
           layoutTop(s, "logo", 0) > logoWas.minY() + 20 && distinct(samples) >= 7 && maxStep < 6 && lowest >= 0.999 &&
           !s.springLive() && s.rides().rides.empty() && std::fabs(drawnTop(s, "logo", 0) - layoutTop(s, "logo", -1)) <= 0.01;
}

} // namespace

void questionStackChecks(Frame& frame) {
    // One counter for all sections, handed on by reference to each `push`, so the numbering
    // carries on from section to section even though each one sets up its own surface.
    int seq = 900000;
    frame.check("question.the-stack-is-the-taken-lines-then-the-waiting-ones.rule", stackRule());
    frame.check("question.status-row-sits-under-the-last-taken-line", statusRowUnderTheLastTaken(frame, seq));
    frame.check("question.the-answer-stands-under-the-taken-lines-too", answerUnderTheTakenLines(frame, seq));
    frame.check("question.a-line-rising-across-the-answer-is-drawn-over-it", risingLineDrawnOver(frame, seq));
    // Records its own checks instead of returning a result, because its three outcomes come from
    // one surface carried from step to step.
    takeAndFold(frame, seq);
    frame.check("question.reduced-motion-crossfades", reducedMotionCrossfades(frame, seq));
    frame.check("question.a-long-line-taken-rides-at-its-new-size", longLineRidesAtItsSize(frame, seq));
    frame.check("question.thread-open-keeps-the-order", threadKeepsTheOrder(frame, seq));
    frame.check("question.thread-open-take-rides-on-the-spring", threadTakeRides(frame, seq));
    frame.check("question.thread-open-every-taken-line-is-a-row", everyTakenLineIsARow(frame, seq));
    frame.check("question.the-island-lockup-sits-under-a-taken-line", islandLockupUnderTheTaken(frame, seq));
}

} // namespace notch::selfcheck
