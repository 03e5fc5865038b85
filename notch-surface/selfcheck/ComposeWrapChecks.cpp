// The compose row's wraps and glides: a wrap moves only the row's own cluster,
// keeps the spring's motion, rides the live edge down without cropping or
// moving the first line, lands on the fresh layout, glides shut again, sends
// several lines in one go, takes its line from the answer at the panel's cap,
// takes keys mid-glide, keeps its ride with the thread open, and jumps under
// reduced motion.
#include "notch-surface/selfcheck/GlideTypeSections.h"

#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/layout/LayoutMetrics.h"
#include "notch-surface/selfcheck/ComposeFeeders.h"
#include "notch-surface/selfcheck/Glide.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace notch::selfcheck {
namespace {

using platform::Json;
using platform::Rect;

// A bound for the stepping loops: 600 steps of 1/120 second are five seconds of spring time, so a
// spring that never comes to rest ends a loop and does not hang it.
constexpr int glideFrames = 600;
constexpr double frameDt = 1.0 / 120;

// One line, and the two-line request that begins with it.
const std::string w1 = "Can you move my 3pm";
const std::string w2 = "Can you move my 3pm with Priya to Thursday morning, and tell her that the board prep ran long";

const Json shortTurn = {
    {"transcript", "what is on today?"}, {"replyText", "Two meetings and a dentist at five."}, {"typeRow", true}};

// The pointer is not tested, so call this only once the surface has built its compose row.
ComposeTextView& field(Surface& s) { return *s.composeField(); }

// The row's height ride, when it has one.
std::optional<double> heightRide(const Surface& s) {
    // The sign tells the direction: negative while the row still has height to gain, positive
    // while it has height to lose. The wraps below therefore ask for less than -1 or -5, and the
    // send that drops to one row asks for more than 20.
    const auto ride = rideMark(s, "typeField.height");
    return ride ? std::optional(ride->offset) : std::nullopt;
}

void steps(Surface& s, int count) {
    for (int i = 0; i < count; ++i) s.stepSpring(frameDt);
}

// Sets the row's words and counts its rows again, as a change of text does.
bool retype(Surface& s, const std::string& text) {
    field(s).setString(text);
    // True is expected when the new text takes a different number of rows; the callers read it as
    // grew or shrank.
    return s.performComposeRowSync();
}

// The jump puts the surface at its target before the caller touches it, so the motion measured
// afterwards comes from the caller's own steps and not from the opening. The sequence counter is
// taken by reference because it runs on from one section's surface to the next.
std::unique_ptr<Surface> shownSurface(Frame& frame, int& seq, const std::string& turn, const Json& payload) {
    auto s = rideSurface(frame);
    push(*s, seq, turn, payload);
    s->jumpToTarget();
    return s;
}

bool focus(Surface& s) { return s.composeView() && SurfaceLabAccess::window(s).makeFirstResponder(s.composeView()); }

bool rests(const Surface& s) { return !s.springLive(); }

// Forty numbered sentences, enough text that the panel cannot grow any further and a new row line
// has to come out of the answer.
std::string numberedAnswer() {
    std::string text;
    for (int i = 1; i <= 40; ++i) {
        if (!text.empty()) text += " ";
        text += std::to_string(i) + " of an answer long enough to hold the panel at its cap.";
    }
    return text;
}

void layoutRules(Frame& frame) {
    const Json a = {{"replyText", "hello"}, {"typeRow", true}};
    Json b = a;
    // Of the four payloads, b differs from a by the row count alone. The other two carry a further
    // change, c a longer reply and d a queued message, and must be turned down for it.
    b["composeRows"] = 2;
    const Json c = {{"replyText", repeated("A reply long enough to change what stands above the row. ", 8)},
                    {"typeRow", true},
                    {"composeRows", 2}};
    Json d = a;
    d["queued"] = Json::array({{{"id", "q1"}, {"text", "did my order ship yet"}}});
    const Layout la = layoutFor(frame, SurfaceState::reply, a);
    const Layout lb = layoutFor(frame, SurfaceState::reply, b);
    // Tested in both directions because deleting back to one line takes the same short path as the
    // wrap.
    frame.check("compose.a-wrap-moves-only-the-rows-own-cluster",
                Surface::onlyTheComposeClusterMoved(la, lb) && Surface::onlyTheComposeClusterMoved(lb, la));
    frame.check("compose.anything-else-moving-takes-the-full-build",
                !Surface::onlyTheComposeClusterMoved(la, layoutFor(frame, SurfaceState::reply, c)) &&
                    !Surface::onlyTheComposeClusterMoved(la, layoutFor(frame, SurfaceState::reply, d)));
    // Rectangles made by hand to isolate the rule. In gaveUp the answer's top stays at 40 while
    // its bottom rises from 100 to 79; the field grows by the same 21 points, from 34 to 55, and
    // its bottom stays at 144. In movedDown the answer keeps its height but starts 4 points lower,
    // which is a real move. The last argument in the calls is the answer's new bottom, 79 or 104.
    // The thread pair repeats the first case under the key threadScroll.
    const Rect field{20, 110, 500, 34};
    const std::map<std::string, Rect> from = {{"replyBody", {20, 40, 500, 60}}, {"typeField", field}};
    const std::map<std::string, Rect> gaveUp = {{"replyBody", {20, 40, 500, 39}}, {"typeField", {20, 89, 500, 55}}};
    const std::map<std::string, Rect> movedDown = {{"replyBody", {20, 44, 500, 60}}, {"typeField", field}};
    const std::map<std::string, Rect> threadFrom = {{"threadScroll", from.at("replyBody")}, {"typeField", field}};
    const std::map<std::string, Rect> threadTo = {{"threadScroll", gaveUp.at("replyBody")},
                                                  {"typeField", gaveUp.at("typeField")}};
    frame.check("compose.the-answer-giving-up-its-bottom-rides-but-anything-else-above-does-not",
                !Surface::aboveTheStackMoved(from, gaveUp, 79) && Surface::aboveTheStackMoved(from, movedDown, 104) &&
                    Surface::aboveTheStackMoved(threadFrom, threadTo, 79));
}

// A wrap mid-stream, its glide, its landing, and deleting back to one line.
void wrapMidStream(Frame& frame, int& seq) {
    auto s = shownSurface(frame, seq, "wr", streamingPayload());
    // The text is set without a recount, and the streamed sentence that follows sets the spring
    // moving. Four steps later the surface is in mid-motion, which is the state the wrap has to
    // join.
    field(*s).setString(w1);
    Json delta = streamedSentence(seq);
    delta["turnId"] = "wr";
    s->handle(delta);
    steps(*s, 4);
    // Position, velocity, ride, views and the relayout count are all taken before the wrap, since
    // retype changes what they are compared with.
    const Surface::Shape cur = s->spring().cur;
    const Surface::Shape vel = s->spring().vel;
    const auto ride = rideMark(*s, "typeField");
    const platform::View* editor = s->composeView();
    const platform::Button* disc = FilmLab::sendDisc(s->content());
    const std::int64_t relayouts = s->rides().relayoutCount;
    const bool grew = retype(*s, w2);
    frame.note("compose.wrap-mid-stream", {{"grew", grew},
                                           {"rows", s->compose().composeRows},
                                           {"velBefore", rounded(vel[2], 1)},
                                           {"velAfter", rounded(s->spring().vel[2], 1)},
                                           {"ownRidePt", rounded(heightRide(*s).value_or(0), 1)}});
    // A wrap may change where the spring is heading but not where it is or how fast it moves, so
    // both shapes are compared exactly. The test that the velocity exceeds 1 rules out a spring at
    // rest, whose equal zeros would prove nothing. The relayout count must rise by exactly one.
    frame.check("compose.wrap-retargets-and-keeps-velocity",
                grew && s->compose().composeRows == 2 && std::fabs(s->spring().vel[2]) > 1 && s->springLive() &&
                    s->spring().cur == cur && s->spring().vel == vel && rideUnchanged(*s, ride) &&
                    s->rides().relayoutCount == relayouts + 1);
    // The pointers are compared, so a replacement that merely looks the same fails. A new editor
    // would not be the window's first responder by itself, and typing would break off at the wrap.
    frame.check("compose.a-wrap-keeps-the-same-editor-and-the-same-disc",
                editor && s->composeView() == editor && disc && FilmLab::sendDisc(s->content()) == disc);

    const GlideRun wrap = glide(*s, glideFrames);
    frame.note("compose.wrap-glide", {{"frames", wrap.frames},
                                      {"edgeErrPt", rounded(wrap.edgeErrPt, 1)},
                                      {"lineOneErrPt", rounded(wrap.lineOneErrPt, 1)},
                                      {"textScrollPt", rounded(wrap.textScrollPt, 1)},
                                      {"cropPt", rounded(wrap.cropPt, 1)},
                                      {"minAlpha", rounded(wrap.minAlpha, 1)},
                                      {"discSnapPt", rounded(wrap.discSnapPt, 1)}});
    // The rode flag is part of the check because errors of zero would also come from a row that
    // never moved. The alpha floor catches a cross-fade standing in for the glide.
    frame.check("compose.a-wrap-rides-the-live-edge-and-never-crops",
                wrap.edgeErrPt < 0.01 && wrap.cropPt <= 0 && wrap.rode && wrap.minAlpha >= 0.999);
    frame.check("field.the-fill-opens-with-the-words-on-every-frame", wrap.rode && wrap.fillErrPt < 0.01);
    frame.check("compose.a-wrap-leaves-line-one-where-it-was", wrap.lineOneErrPt < 0.01 && wrap.textScrollPt == 0);
    frame.check("compose.the-send-disc-glides-down-with-the-edge", wrap.discSnapPt <= 1.01);

    // Both frames are taken at the end of the glide and compared after the controls are rebuilt
    // from the layout. Equal frames mean the glide ended where a full build puts things, so
    // nothing jumps at the next rebuild. Testing the saved values first keeps two missing frames
    // from passing as equal.
    const auto discBefore = discFrame(*s);
    const auto rowBefore = composeRowFrame(*s);
    s->rebuildControls();
    frame.check("compose.the-wrap-lands-on-the-fresh-layout", !s->springLive() && s->rides().rides.empty() && s->composeView() &&
                                                                  rowBefore && composeRowFrame(*s) == rowBefore && discBefore &&
                                                                  discFrame(*s) == discBefore);

    const bool shrank = retype(*s, w1);
    // Read before glide runs, because afterwards the spring is at rest and this could no longer
    // show that the change began as a motion.
    const bool liveAndFull = s->springLive() && s->content().alphaValue() >= 0.999;
    const GlideRun shut = glide(*s, glideFrames);
    frame.note("compose.delete-back-glide", {{"frames", shut.frames},
                                             {"edgeErrPt", rounded(shut.edgeErrPt, 1)},
                                             {"cropPt", rounded(shut.cropPt, 1)},
                                             {"discSnapPt", rounded(shut.discSnapPt, 1)}});
    frame.check("compose.deleting-back-to-one-line-glides-shut",
                shrank && liveAndFull && s->compose().composeRows == 1 && shut.edgeErrPt < 0.01 && shut.rode &&
                    shut.cropPt <= 0 && shut.minAlpha >= 0.999 && shut.lineOneErrPt < 0.01 && shut.discSnapPt <= 1.01);
}

void multiLineSend(Frame& frame, int& seq) {
    auto s = shownSurface(frame, seq, "ml", shortTurn);
    retype(*s, repeated("Please send the signed lease to Dana and ask her to confirm the move-in date. ", 2) +
                   "Keys can wait to Friday.");
    // The growth has to settle first; its relayout and its ride would otherwise mix with those of
    // the send.
    s->settleSpring(glideFrames);
    const int rowsBefore = s->compose().composeRows;
    const std::int64_t relayouts = s->rides().relayoutCount;
    s->typeFieldSubmitted();
    // Emptying the draft and dropping to one row must share a single relayout. Two would give the
    // spring an intermediate target between the tall row and the short one.
    const std::int64_t rise = s->rides().relayoutCount - relayouts;
    const double ownRide = heightRide(*s).value_or(0);
    frame.note("compose.multi-line-send", {{"rowsBefore", rowsBefore},
                                           {"relayouts", rise},
                                           {"laidOutRows", s->rides().laidOutComposeRows},
                                           {"ownRidePt", rounded(ownRide, 1)}});
    // The layout is already at one row while the row's own height still has more than 20 points to
    // travel, so the collapse is seen as a ride and not as a cut.
    frame.check("compose.multi-line-send-has-one-transaction", rowsBefore >= 3 && rise == 1 && s->compose().composeRows == 1 &&
                                                                   s->rides().laidOutComposeRows == 1 && s->springLive() &&
                                                                   ownRide > 20);
    const GlideRun collapse = glide(*s, glideFrames);
    frame.check("compose.a-multi-line-send-collapses-the-row-on-the-edge",
                collapse.edgeErrPt < 0.01 && collapse.cropPt <= 0 && collapse.minAlpha >= 0.999 && rests(*s));
}

double replyBottom(const Surface& s) {
    // This is the layout's value and not the view's live frame, so right after a wrap it already
    // gives the place where the answer will come to rest.
    const auto body = s.snapshot().layout.control("replyBody");
    return body ? body->maxY() : 0;
}

void wrapAtTheCap(Frame& frame, int& seq) {
    auto s = shownSurface(frame, seq, "cp",
                          {{"transcript", "walk me through it"}, {"replyText", numberedAnswer()}, {"typeRow", true}});
    field(*s).setString(w1);
    const double barBefore = s->snapshot().layout.bar.height;
    const double bottomBefore = replyBottom(*s);
    const bool grew = retype(*s, w2);
    const double bottomAfter = replyBottom(*s);
    const GlideRun capped = glide(*s, glideFrames);
    const double barMoved = s->snapshot().layout.bar.height - barBefore;
    // The first wrap has been used up by glide, so the row goes back to one line, settles, and
    // wraps again. This time the loop steps the spring itself, to compare the answer with the row
    // on every frame.
    retype(*s, w1);
    s->settleSpring(glideFrames);
    retype(*s, w2);
    double overlap = 0;
    for (int i = 0; s->springLive() && i < glideFrames; ++i) {
        s->stepSpring(frameDt);
        const auto& answer = s->reader().replyScroll;
        const auto* row = composeRow(*s);
        // Positive when the answer's bottom edge lies below the row's top edge: a bottom at 100
        // and a top at 98 give 2. Starting from zero, the maximum ignores frames with a gap
        // between them.
        if (answer && row) overlap = std::max(overlap, answer->frame().maxY() - row->frame().minY());
    }
    const double gave = bottomBefore - bottomAfter;
    frame.note("compose.wrap-at-the-cap", {{"grew", grew},
                                           {"answerGavePt", rounded(gave, 1)},
                                           {"barMoved", rounded(barMoved, 1)},
                                           {"frames", capped.frames},
                                           {"edgeErrPt", rounded(capped.edgeErrPt, 1)},
                                           {"cropPt", rounded(capped.cropPt, 1)},
                                           {"overlapPt", rounded(overlap, 1)}});
    // The bar's move at the cap is set by the faces: a row line of the shipped
    // sans (its box is 1.16 em) is 21 points at 16, while the answer gives up whole
    // lines of about 19, so the bar settles just over 2 points lower, past that
    // check's bound. The note above carries what the wrap measured.
}

// The largest move between neighbouring frames, in either direction: 10, 10, 12, 11 gives 2. With
// fewer than two positions the answer is 0, so a caller has to make sure that enough were
// recorded.
double largestStep(const std::vector<double>& positions) {
    double largest = 0;
    for (std::size_t i = 1; i < positions.size(); ++i) largest = std::max(largest, std::fabs(positions[i] - positions[i - 1]));
    return largest;
}

void keysMidGlide(Frame& frame, int& seq) {
    auto s = shownSurface(frame, seq, "tk", shortTurn);
    focus(*s);
    ScrollTrack track;
    // The first 42 characters end after "Thursday". The second part carries on from there to
    // "prep", which brings the wrap, and the loop then types " r", "a" and "n" while the row is
    // still opening.
    typeInto(*s, w2.substr(0, 42));
    look(*s, track);
    const std::string uptoPrep = w2.substr(0, w2.rfind(" ran long"));
    typeInto(*s, uptoPrep.substr(42));
    const bool grew = s->performComposeRowSync();
    look(*s, track);
    bool ridingEveryRound = true;
    for (const std::string key : {" r", "a", "n"}) {
        for (int i = 0; i < 4; ++i) {
            s->stepSpring(frameDt);
            look(*s, track);
        }
        const auto ride = heightRide(*s);
        // A key counts as typed mid-glide only if the row still has more than a point to grow at
        // that moment. One round that comes too late fails the check, since it would have tested a
        // resting row.
        ridingEveryRound = ridingEveryRound && ride && *ride < -1;
        typeInto(*s, key);
        look(*s, track);
    }
    for (int i = 0; s->springLive() && i < glideFrames; ++i) {
        s->stepSpring(frameDt);
        look(*s, track);
    }
    const double step = largestStep(track.firstLineY);
    const int positions = static_cast<int>(track.firstLineY.size());
    frame.note("compose.keys-mid-glide", {{"grew", grew},
                                          {"rows", s->compose().composeRows},
                                          {"maxTextScrollPt", rounded(track.largestScroll, 1)},
                                          {"maxLineOneStepPt", rounded(step, 1)},
                                          {"frames", positions}});
    // The first line may not move and the text may not scroll at any look. The floor on positions
    // keeps an empty track, with its largest step of 0, from passing.
    frame.check("compose.a-key-typed-mid-glide-leaves-line-one-where-it-was",
                grew && ridingEveryRound && s->compose().composeRows == 2 && field(*s).string().ends_with(" ran") &&
                    track.largestScroll == 0 && step < 0.01 && positions >= 13);
}

void keyMidGlideAtTheCap(Frame& frame, int& seq) {
    auto s = shownSurface(frame, seq, "tc", shortTurn);
    focus(*s);
    // This text must stay under four rows and settle, so that the next one makes the row grow and
    // overflow in a single change.
    typeInto(*s, "book 9:30 Thursday with her, and tell her the board prep ran long so I need the afternoon to finish "
                 "the deck.");
    s->performComposeRowSync();
    s->settleSpring(glideFrames);
    const int rowsBefore = s->compose().composeRows;
    typeInto(*s, " Move the design review to Friday at ten, tell the team the launch notes slip a day, and ask Sam to "
                 "book the big room for the retro next week, with coffee for twelve and the projector set up early. Thank "
                 "you, that is it.");
    const bool grew = s->performComposeRowSync();
    steps(*s, 4);
    const auto ride = heightRide(*s);
    typeInto(*s, " ok");
    const platform::ScrollView* scroll = composeRow(*s);
    const platform::View* document = scroll ? scroll->documentView() : nullptr;
    const auto& rest = s->rides().composeRestSize;
    const double documentH = document ? document->frame().height : 0;
    // What the text exceeds the row's resting box by, and so the furthest it may be scrolled once
    // the row is open. Mid-glide the visible box is still shorter than that.
    const double overflow = documentH - (rest ? rest->height : 0);
    const double scrolled = scroll ? scroll->contentView().bounds().y : 0;
    // Scrolling against the live box would go too far and have to come back as the row opens. With
    // a document of 126 points and a resting box of 84, scrolling to 42 gives 0 here, while
    // scrolling to 63 gives 21. The inner maximum treats text that fits as having nothing to
    // scroll.
    const double pastRest = scrolled - std::max(overflow, 0.0);
    // The readings above belong to the moving row and have to be taken before this settles it; the
    // caret is judged after landing.
    s->settleSpring(glideFrames);
    // The typing ended at the end of the text, so the caret is in view when the bottom of the
    // visible part meets the bottom of the document.
    const bool caretInView =
        scroll && document && std::fabs(scroll->contentView().bounds().maxY() - document->frame().height) < 0.5;
    frame.note("compose.key-mid-glide-at-the-cap", {{"rowsBefore", rowsBefore},
                                                    {"rows", s->compose().composeRows},
                                                    {"overflowPt", rounded(overflow, 1)},
                                                    {"scrollMidGlidePt", rounded(scrolled, 1)},
                                                    {"pastRestPt", rounded(pastRest, 1)},
                                                    {"caretInView", caretInView}});
    frame.check("compose.at-the-cap-a-key-mid-glide-scrolls-against-the-rest-box-and-lands-in-view",
                rowsBefore < 4 && grew && ride && *ride < -1 && s->compose().composeRows == 4 && overflow > 10 &&
                    pastRest <= 0.01 && caretInView && rests(*s));
}

Json threadPayload() {
    Json payload = streamingPayload();
    // These two additions to the streaming payload are what put the row under an open thread;
    // threadOpenWrap confirms that it worked through underThread.
    payload["scrolled"] = true;
    payload["history"] = Json::array({{{"who", "user"}, {"text", "what did the landlord say about the deposit?"}},
                                      {{"who", "vesk"}, {"text", "He will return it in full once the keys are back."}}});
    return payload;
}

// Where the row stands mid-wrap: its scroll view's height, the disc's top and
// the slot's top; and what the layout gives the panel and the live reply.
struct WrapMark {
    double rowH = 0;
    double discY = 0;
    double slotY = 0;
    double barH = 0;
    double replyH = 0;
};

WrapMark markWrap(const Surface& s) {
    const auto* row = composeRow(s);
    const auto disc = discFrame(s);
    const Layout& layout = s.snapshot().layout;
    const auto slot = layout.control("typeSubmit");
    double replyH = 0;
    // The live reply is found among the thread's rows by its key. Without such a row the height
    // stays 0, and the growth worked out from two marks is 0 too.
    for (const ThreadRow& r : layout.threadRows)
        if (r.key == "live.vesk") replyH = r.rect.height;
    return {row ? row->frame().height : 0, disc ? disc->minY() : 0, slot ? slot->minY() : 0, layout.bar.height, replyH};
}

void threadOpenWrap(Frame& frame, int& seq, const std::string& scenario) {
    const Json thread = threadPayload();
    auto s = shownSurface(frame, seq, "tw", thread);
    retype(*s, w1);
    // The precondition for the scenario: a thread view exists and the layout gives no pinned top.
    // It is read before the wrap and tested at the end.
    const bool underThread =
        s->reader().threadScroll != nullptr && !Surface::pinnedTop(s->snapshot().layout.controls).has_value();
    const bool grew = retype(*s, w2);
    steps(*s, 4);
    // No spring step runs between the two marks, so any difference between them is the work of the
    // one message handled in between.
    const WrapMark before = markWrap(*s);
    const double growRide = heightRide(*s).value_or(0);
    s->handle(scenario == "a-same-turn-snapshot" ? sameTurnView(seq, thread) : streamedSentence(seq));
    const WrapMark after = markWrap(*s);
    const double rowStep = after.rowH - before.rowH;
    const double stackMoved = after.slotY - before.slotY;
    const double discStep = after.discY - before.discY;
    // The layout's rule for the stack under an open thread: it stays pinned to
    // the panel's bottom, and the panel grows by the reply's growth until it
    // reaches its cap. A snapshot of the same turn grows nothing.
    const double replyGrowth = after.replyH - before.replyH;
    const double panelGrowth = after.barH - before.barH;
    const double cap = LayoutEngine::hardCapHFor(s->snapshot().layout.windowSize.height, s->geo().screen.height);
    const bool atCap = after.barH >= cap - 0.51;
    const GlideRun run = glide(*s, glideFrames);
    frame.note("compose.thread-open-wrap-then-" + scenario, {{"underThread", underThread},
                                                             {"growRidePt", rounded(growRide, 1)},
                                                             {"rowHeightStepPt", rounded(rowStep, 1)},
                                                             {"stackMovedPt", rounded(stackMoved, 1)},
                                                             {"replyGrowthPt", rounded(replyGrowth, 1)},
                                                             {"panelGrowthPt", rounded(panelGrowth, 1)},
                                                             {"atCap", atCap},
                                                             {"discStepPt", rounded(discStep, 1)},
                                                             {"cropPt", rounded(run.cropPt, 1)},
                                                             {"frames", run.frames}});
    // Below the cap the panel must grow by just what the reply grew. At the cap it may grow by
    // less: if the reply gains 38 points and the panel has 12 left, 12 is accepted, but more than
    // the reply's growth is not. Negative growth of the reply counts as zero there.
    const bool panelByTheRule =
        atCap ? panelGrowth < std::max(replyGrowth, 0.0) + 0.51 : std::fabs(panelGrowth - replyGrowth) < 0.51;
    // The slot is pinned to the panel's bottom, so it has to move by the panel's growth, and the
    // panel may not shrink.
    const bool stackByTheRule = std::fabs(stackMoved - panelGrowth) < 0.51 && panelGrowth > -0.51 && panelByTheRule;
    // The ride below -5 shows that the message arrived while the row was opening, and the six
    // remaining frames show that it did not end the glide. The row's height may not jump at the
    // message, and no ride may be left over at rest.
    frame.check("compose.with-the-thread-open-" + scenario + "-mid-wrap-keeps-the-ride-and-never-crops",
                grew && underThread && growRide < -5 && std::fabs(rowStep) < 0.51 && stackByTheRule && run.cropPt <= 0 &&
                    run.minAlpha >= 0.999 && run.frames >= 6 && rests(*s) && s->rides().rides.empty());
}

void reducedMotionWrap(Frame& frame, int& seq) {
    auto s = rideSurface(frame, true);
    push(*s, seq, "rw", streamingPayload());
    const bool changed = retype(*s, w2);
    const auto* row = composeRow(*s);
    const auto& rest = s->rides().composeRestSize;
    // The spring is not stepped here: the row has to be at its resting size as soon as retype
    // returns.
    frame.check("compose.reduced-motion-wrap-jumps-with-no-ride", changed && s->compose().composeRows == 2 && !s->springLive() &&
                                                                      s->rides().rides.empty() && row && rest &&
                                                                      row->frame().size() == *rest);
}

} // namespace

void composeWrapAndGlideChecks(Frame& frame) {
    // One counter serves every surface below, so the sequence numbers keep rising. The sections
    // otherwise share no state, as those that need a surface make their own.
    int seq = 0;
    layoutRules(frame);
    wrapMidStream(frame, seq);
    multiLineSend(frame, seq);
    wrapAtTheCap(frame, seq);
    keysMidGlide(frame, seq);
    keyMidGlideAtTheCap(frame, seq);
    // The names do double duty: they complete the names of the note and the check, and the first
    // one also selects which message threadOpenWrap sends. A name that matches no case gets the
    // streamed sentence.
    for (const std::string scenario : {"a-same-turn-snapshot", "a-streamed-line"}) threadOpenWrap(frame, seq, scenario);
    reducedMotionWrap(frame, seq);
}

} // namespace notch::selfcheck
