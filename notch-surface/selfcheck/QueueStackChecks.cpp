// The "queue" checks of the stack: a queued bubble measures like the sent
// bubble it becomes and every measured line is drawn; a line taken into the
// turn brightens in one beat keyed by its id; per-slot state follows the lines;
// a landing line is never drawn through; inks rest at 1 and 0.45; reduced
// motion and a restarted surface show the ink at once; and the ink planner.
#include "notch-surface/layout/RowMeasure.h"
#include "notch-surface/selfcheck/ColourProbes.h"
#include "notch-surface/selfcheck/Near.h"
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/QueueSections.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/Leading.h"
#include "notch-surface/wire/Typography.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/text/TextBox.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::Rect;

// A 148-character follow-up of several clauses: it wraps to several lines.
constexpr const char* longFollowUp = "find the Hollis shop order from last week, check whether it shipped, and if it has not, "
                                     "ask the shop for a date and set a reminder for me on Friday.";
constexpr const char* secondFollowUp = "and what time is my first meeting tomorrow?";

// Puts the given lines on the streaming payload, so the stacks in these checks share one answer
// and differ only in their queued lines.
Json stacked(const std::vector<FixtureLine>& lines) { return stack(lines, streamingPayload()); }
Json waitingPair() { return stacked({{"t1", queuedFollowUp, false}, {"t2", secondFollowUp, false}}); }
// Differs from the waiting pair in t1's flag alone. Pushing one after the other under the same
// turn therefore takes exactly one line into the turn and leaves ids, texts and order as they
// were.
Json takenPair() { return stacked({{"t1", queuedFollowUp, true}, {"t2", secondFollowUp, false}}); }

// Index of the first sample at full ink, or -1 when none gets there. The 0.9999 threshold absorbs
// floating-point error at the end of a fade.
int firstFull(const std::vector<double>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] >= 0.9999) return static_cast<int>(i);
    return -1;
}

Json roundedAll(const std::vector<double>& samples) {
    Json out = Json::array();
    for (double sample : samples) out.push_back(rounded(sample, 3));
    return out;
}

// How many lines a bubble of this height holds at the bubble leading.
int measuredLines(double bubbleH, const platform::Font& font, int presence) {
    // The leading lies between lines only, so n lines stand n * box + (n - 1) * lead + padding
    // high. Adding one lead back makes the division come out whole: with a box of 16, a lead of 4
    // and padding of 12, three lines are 68 high, and (68 - 12 + 4) / 20 = 3. Rounding absorbs
    // small layout fractions.
    const double lead = Leading::bubble(font);
    return static_cast<int>(std::round((bubbleH - BubblePresence::padV(presence) + lead) / (Leading::naturalBox(font) + lead)));
}

// The runs of pixel rows in which some pixel is inked, separated by rows with none.
int bands(const std::function<bool(int)>& inkedRow, int from, int to) {
    // Counts the steps from a clear row to an inked one, so the rows 0 1 1 0 1 give 2. A band that
    // already starts at `from` counts, and `to` itself is not read. Lines of text whose rows touch
    // would merge into one band.
    int count = 0;
    bool inBand = false;
    for (int y = from; y < to; ++y) {
        const bool inked = inkedRow(y);
        if (inked && !inBand) ++count;
        inBand = inked;
    }
    return count;
}

// Black text drawn on white at twice the bubble's size; the bands of rows darker than half.
int drawnBandsOf(const Rect& bubble, const std::function<void(platform::GraphicsContext&)>& draw) {
    platform::Bitmap bitmap(static_cast<int>(std::ceil(bubble.width * 2)), static_cast<int>(std::ceil(bubble.height * 2)));
    // Zero bands cannot match a measured count of three or more, so a bitmap that could not be
    // made fails the check instead of passing it.
    if (!bitmap.isUsable()) return 0;
    {
        // The context scales by 2, so `draw` keeps working in the bubble's own points while the
        // rows are counted in pixels. The inner scope ends the context before any pixel is read
        // back.
        platform::GraphicsContext context(bitmap, 2);
        context.fillRect({0, 0, bubble.width, bubble.height}, platform::Color::white());
        draw(context);
    }
    return bands(
        [&](int y) {
            for (int x = 0; x < bitmap.width(); ++x)
                if (lum(bitmap.pixel(x, y)) < 0.5) return true;
            return false;
        },
        0, bitmap.height());
}

// Lays the same long text out twice, once as a queued line and once as the transcript, and
// compares the two rectangles. The queued one is handed back through `queued`, because the drawing
// check that follows needs its size.
bool measuresLikeItsBubble(Frame& frame, std::optional<Rect>& queued) {
    Json asked = streamingPayload();
    asked["queued"] = Json::array({{{"id", "q-long"}, {"text", longFollowUp}}});
    queued = layoutFor(frame, SurfaceState::reply, asked).control("queued0");
    Json sentPayload = streamingPayload();
    sentPayload["transcript"] = longFollowUp;
    const auto sent = layoutFor(frame, SurfaceState::reply, sentPayload).control("transcript");
    frame.note("queue.measure", {{"queued", rectOrEmpty(queued)}, {"sent", rectOrEmpty(sent)}});
    // Both rectangles must exist before they are dereferenced. The height floor of 60 stops two
    // equally short bubbles from passing as a match for a text that should wrap.
    return queued && sent && near(queued->width, sent->width, 0.01) && near(queued->height, sent->height, 0.01) &&
           queued->height > 60;
}

// Compares the line count implied by the bubble's measured height with the bands of ink the text
// leaves when drawn into that same bubble. A line that is measured but clipped, truncated or
// wrapped away shows up as a difference between the two.
void everyMeasuredLineIsDrawn(Frame& frame, const std::optional<Rect>& queued) {
    if (!queued) {
        frame.check("queue.every-measured-line-is-drawn", false);
        return;
    }
    Json asked = streamingPayload();
    asked["queued"] = Json::array({{{"id", "q-long"}, {"text", longFollowUp}}});
    const platform::Font font = TypoSpec::from(asked, *frame.tokens).user;
    const int presence = BubblePresence::shipped(frame.tokens->design);
    // Moved to the origin, since the bitmap is only as large as the bubble itself.
    const Rect bubble{0, 0, queued->width, queued->height};
    const int drawn = drawnBandsOf(bubble, [&](platform::GraphicsContext& g) {
        const platform::AttributedString text(
            longFollowUp, NotchView::queuedTextAttributes(font, Leading::bubble(font), platform::Color::black()));
        platform::drawTextInRect(g, text, NotchView::queuedTextFrame(bubble, font, presence));
    });
    // A second drawing with a plain right-aligned, tail-truncating style. Its band count goes into
    // the note for comparison and has no part in the verdict.
    const int oldDraw = drawnBandsOf(bubble, [&](platform::GraphicsContext& g) {
        platform::TextAttributes attributes;
        attributes.font = font;
        attributes.foreground = platform::Color::black();
        platform::ParagraphStyle style;
        style.alignment = platform::TextAlignment::right;
        style.lineBreakMode = platform::LineBreakMode::truncatingTail;
        attributes.paragraphStyle = style;
        platform::drawTextInRect(g, platform::AttributedString(longFollowUp, attributes),
                                 BubblePresence::queuedTextRect(bubble, font, presence));
    });
    const int lines = measuredLines(queued->height, font, presence);
    // The 10000 width limit is meant to leave the text on one line, so the note can show how wide
    // it is unwrapped.
    const double oneLineW = LayoutEngine::userBubbleText(longFollowUp, font, 10000, presence).first;
    frame.note("queue.ink-bands",
               {{"measuredLines", lines}, {"drawnBands", drawn}, {"oldDrawBands", oldDraw}, {"oneLineW", rounded(oneLineW, 1)}});
    // Asking for at least three lines keeps the comparison meaningful: a text that fitted on one
    // line would agree with its drawing without testing any wrapping.
    frame.check("queue.every-measured-line-is-drawn", lines >= 3 && drawn == lines);
}

// Takes t1 into the turn and follows its ink to rest. The surface, the turn and `seq` are the
// caller's, and later checks go on using them, so each push has to continue the same sequence.
bool brightenIsOneBeat(Frame& frame, Surface& surface, int& seq) {
    push(surface, seq, "bs", waitingPair());
    surface.jumpToTarget();
    // Held by value so that the old layout survives the next push and can be compared with the new
    // one.
    const Layout before = surface.snapshot().layout;
    const Surface::Shape targetWas = surface.spring().target;
    const auto relayouts = surface.rides().relayoutCount;
    push(surface, seq, "bs", takenPair());
    const Layout& after = surface.snapshot().layout;
    const auto q0Was = before.control("queued0");
    const auto q0 = after.control("queued0");
    // What must hold before the first step: the spring's target is unchanged, one relayout was
    // made, nothing counts as arriving, and q0 has changed sides with the reply body. Its ride
    // offset must also hide the jump: if its layout y goes from 300 to 120, the offset has to be
    // about 180, so it is still drawn at 300. The waiting line keeps its exact rectangle.
    const bool preconditions = surface.spring().target == targetWas && surface.rides().arrivals.empty() &&
                               surface.rides().relayoutCount == relayouts + 1 && below(after.control("replyBody"), q0) &&
                               below(q0Was, before.control("replyBody")) && q0 && q0Was &&
                               std::fabs(surface.rideOffset("queued0") + q0->minY() - q0Was->minY()) < 0.51 &&
                               before.control("queued1") == after.control("queued1");
    std::vector<double> t1;
    std::vector<double> t2;
    const RideRun result = run(surface, std::nullopt, 600, [&](Surface& s) {
        t1.push_back(ink(s, "t1"));
        t2.push_back(ink(s, "t2"));
    });
    const int fullAt = firstFull(t1);
    frame.note("queue.brighten", {{"t1", roundedAll(t1)}, {"fullAtFrame", fullAt}, {"framesToRest", result.frames}});
    // Starting from `!t2.empty()` means a run that took no samples fails here rather than passing
    // an empty loop.
    bool waiting = !t2.empty();
    for (double sample : t2) waiting = waiting && near(sample, 0.45, 0.001);
    // The first sample must still be the waiting ink, and the ink may not fall on its way up. At
    // 120 steps a second, 120 ms is 14.4 steps, hence full ink at sample 14 or 15. At the end no
    // fade may be left over and the spring must be at rest.
    return preconditions && !t1.empty() && near(t1.front(), 0.45, 0.001) && neverFalls(t1) && (fullAt == 14 || fullAt == 15) &&
           waiting && !surface.springLive() && surface.rides().queuedInkFades.empty() && result.minAlpha >= 0.999;
}

// Starts t2's beat in slot 1, then drops t1 so that t2 moves to slot 0 in mid-beat. The beat must
// go on from where it was under the new slot, and t3, which inherits slot 1, must not pick it up.
bool beatFollowsItsLine(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    const FixtureLine third{"t3", "and the invoice", false};
    push(*surface, seq, "bs", stacked({{"t1", queuedFollowUp, true}, {"t2", secondFollowUp, false}, third}));
    surface->settleSpring(600);
    push(*surface, seq, "bs", stacked({{"t1", queuedFollowUp, true}, {"t2", secondFollowUp, true}, third}));
    // Five of roughly 14.4 steps leave the beat about a third done, well clear of both ends, so a
    // lost or restarted beat is visible in the next reading.
    for (int i = 0; i < 5; ++i) surface->stepSpring(1.0 / 120);
    const double midBeat = ink(*surface, "t2");
    push(*surface, seq, "bs", stacked({{"t2", secondFollowUp, true}, third}));
    const double afterFold = ink(*surface, "t2");
    const double thirdInk = ink(*surface, "t3");
    std::vector<double> samples;
    run(*surface, std::nullopt, 600, [&](Surface& s) { samples.push_back(ink(s, "t2")); });
    const int full = firstFull(samples);
    // The five steps made by hand count towards the beat, so full ink at sample 9 or 10 of this
    // run gives 14 or 15 in total. A beat restarted by the push would end nearer 19. A run that
    // never reaches full stays at -1 and fails.
    const int landedAtTick = full < 0 ? -1 : 5 + full;
    frame.note("queue.beat-follows-its-line",
               {{"midBeat", rounded(midBeat, 3)}, {"afterFold", rounded(afterFold, 3)}, {"landedAtTick", landedAtTick}});
    return midBeat > 0.5 && midBeat < 0.99 && std::fabs(afterFold - midBeat) < 0.0001 && near(thirdInk, 0.45, 0.001) &&
           (landedAtTick == 14 || landedAtTick == 15);
}

// Going from a, b to b, c moves b's value 2 from slot 1 to slot 0, drops a's value and gives c
// none. Keys that are not numbered slots, such as the reply body and the overflow, pass through
// untouched. Unchanged ids change nothing, and with an empty or repeated id, where a line cannot
// be matched to one slot, the map also comes back as it was.
bool stackFollowsItsLinesRule() {
    const std::map<std::string, double> d = {{"queued0", 1}, {"queued1", 2}, {"replyBody", 9}, {"queuedOverflow", 7}};
    const std::map<std::string, double> shifted = {{"queued0", 2}, {"replyBody", 9}, {"queuedOverflow", 7}};
    return Surface::requeue(d, {"a", "b"}, {"b", "c"}) == shifted && Surface::requeue(d, {"a", "b"}, {"a", "b"}) == d &&
           Surface::requeue(d, {"a", ""}, {"", "a"}) == d && Surface::requeue(d, {"a", "a"}, {"a"}) == d &&
           Surface::queuedSlot("queued12") == 12 && !Surface::queuedSlot("queuedOverflow");
}

// What a run saw of a new bubble arriving in slot 1 under the line in slot 0.
struct Overlap {
    int newVisibleAt = -1;
    bool drawnThrough = false;
    RideRun run;
};

bool overlapping(const std::optional<Rect>& upper, const std::optional<Rect>& lower) {
    if (!upper || !lower) return false;
    // Half a point is taken off the upper bubble's top and bottom, so bubbles that merely touch,
    // or meet by a rounding error, do not count as overlapping. A missing rectangle overlaps
    // nothing.
    const Rect a = upper->insetBy(0, 0.5);
    return a.minX() < lower->maxX() && lower->minX() < a.maxX() && a.minY() < lower->maxY() && lower->minY() < a.maxY();
}

// Runs the surface to rest and looks at slots 0 and 1 in each sample. It expects the new line to
// have been pushed into slot 1 already.
Overlap watchSlotOne(Surface& surface) {
    Overlap seen;
    int counted = 0;
    seen.run = run(surface, std::nullopt, 600, [&](Surface& s) {
        // Counted before the early return, so the recorded index is the sample's place in the
        // whole run and includes those where the bubble could not be seen.
        const int at = counted++;
        // An overlap matters only once the new bubble can be seen; while its alpha is practically
        // zero it may share space with the line above.
        if (s.arrivalAlpha("queued1") <= 0.001) return;
        if (seen.newVisibleAt < 0) seen.newVisibleAt = at;
        if (overlapping(s.view().riding("queued0"), s.view().riding("queued1"))) seen.drawnThrough = true;
    });
    return seen;
}

// Combines what the run saw along the way, full alpha and no cropping, with the state it ended in:
// spring at rest and no ride left.
bool quietAtRest(const Surface& surface, const RideRun& run) {
    return run.minAlpha >= 0.999 && run.cropPt <= 0 && !surface.springLive() && surface.rides().rides.empty();
}

// Folds f1 away, so f2 moves from slot 1 to slot 0 and f3 enters the slot f2 has just left. f2
// must start from its old place on screen, and f3 must not show while f2 is still over it.
bool stackFollowsItsLines(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    push(*surface, seq, "fs", stacked({{"f1", "and the car", true}, {"f2", "the second thing", false}}));
    surface->jumpToTarget();
    const auto secondWas = surface->snapshot().layout.control("queued1");
    push(*surface, seq, "fs", stacked({{"f2", "the second thing", false}, {"f3", "and a third", false}}));
    const auto first = surface->snapshot().layout.control("queued0");
    // The drawn position is the layout position plus the ride offset. Right after the push it has
    // to equal the y that f2 had in slot 1, within about half a point.
    const double secondIs = first ? surface->rideOffset("queued0") + first->minY() : 0;
    const auto& arrivals = surface->rides().arrivals;
    // Slot 1's arrival must start below zero. That separates a new line's arrival from one carried
    // over with a moving line, which the landing check below expects above zero.
    const bool preconditions = secondWas && first && std::fabs(secondIs - secondWas->minY()) < 0.51 &&
                               arrivals.count("queued1") && arrivals.at("queued1") < 0;
    const Overlap seen = watchSlotOne(*surface);
    frame.note("queue.stack-follows-its-lines", {{"secondWasY", secondWas ? rounded(secondWas->minY(), 1) : 0.0},
                                                 {"secondIsY", rounded(secondIs, 1)},
                                                 {"newVisibleAtFrame", seen.newVisibleAt}});
    return preconditions && seen.newVisibleAt >= 0 && !seen.drawnThrough && quietAtRest(*surface, seen.run) &&
           surface->rides().queuedInkFades.empty();
}

// Repeats the fold while g2 is itself still arriving. `full` selects which stage of the landing to
// interrupt, and `label` keeps the two results apart.
void landingLineNotDrawnThrough(Frame& frame, int& seq, const std::string& label, bool full) {
    auto surface = rideSurface(frame);
    const FixtureLine firstLine{"g1", "the first thing", true};
    const FixtureLine secondLine{"g2", "the second thing", false};
    push(*surface, seq, "ls", stacked({firstLine}));
    surface->jumpToTarget();
    push(*surface, seq, "ls", stacked({firstLine, secondLine}));
    int steps = 0;
    // Steps until the wanted stage is reached, with a limit of 240 steps, or two seconds, so a
    // surface that never gets there cannot hang the run.
    while (surface->springLive() && !landing(*surface, full) && steps < 240) {
        surface->stepSpring(1.0 / 120);
        ++steps;
    }
    // The loop can also end because the spring came to rest or the steps ran out, so the stage is
    // tested again before the result counts.
    const bool setUp = surface->springLive() && landing(*surface, full);
    push(*surface, seq, "ls", stacked({secondLine, {"g3", "and a third", false}}));
    const auto& arrivals = surface->rides().arrivals;
    // g2's arrival must have moved with it from slot 1 to slot 0. This is read before the run,
    // because by its end the arrivals have to be empty.
    const bool carried = arrivals.count("queued0") && arrivals.at("queued0") > 0;
    const Overlap seen = watchSlotOne(*surface);
    frame.note("queue.a-landing-line-is-not-drawn-through." + label, {{"setUpAtTick", steps},
                                                                      {"setUp", setUp},
                                                                      {"carried", carried},
                                                                      {"newVisibleAtFrame", seen.newVisibleAt},
                                                                      {"drawnThrough", seen.drawnThrough}});
    frame.check("queue.a-line-that-just-landed-is-never-drawn-through." + label,
                setUp && carried && seen.newVisibleAt >= 0 && !seen.drawnThrough && quietAtRest(*surface, seen.run) &&
                    surface->rides().arrivals.empty());
}

double brightness(const std::optional<platform::Color>& colour) { return rounded(lum(colour), 3); }

// Compares the colours sampled from the three bubbles. The taken line must match the question, and
// the waiting line must visibly differ from it; without that second half, a surface that drew all
// three alike would pass.
bool inTurnDrawsFullInk(Frame& frame, Surface& surface, int& seq) {
    push(surface, seq, "bs", takenPair());
    surface.settleSpring(600);
    const auto question = paper(surface, "transcript");
    const auto inTurn = paper(surface, "queued0");
    const auto waiting = paper(surface, "queued1");
    Json fields = Json::object();
    if (question) fields["question"] = brightness(question);
    if (inTurn) fields["inTurn"] = brightness(inTurn);
    if (waiting) fields["waiting"] = brightness(waiting);
    frame.note("queue.paper", fields);
    const auto& lines = surface.view().queuedLines;
    return !lines.empty() && near(surface.view().queuedInkAlpha(lines.front()), 1, 0.0001) && distance(question, inTurn) < 0.02 &&
           distance(question, waiting) > 0.05;
}

// The band count again, this time on the whole rendered surface, so clipping or covering by other
// parts of the view counts too.
bool everyLineOnTheGlass(Frame& frame, Surface& surface, int& seq) {
    const Json payload = stacked({{"t1", queuedFollowUp, true}, {"t9", longFollowUp, true}});
    push(surface, seq, "bs", payload);
    surface.settleSpring(600);
    int slot = -1;
    const auto& lines = surface.view().queuedLines;
    // The slot is looked up by id, so the check does not depend on the order in which the view
    // lists its lines.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].id == "t9") slot = static_cast<int>(i);
    const Layout& layout = surface.snapshot().layout;
    const std::string key = "queued" + std::to_string(slot);
    const auto drawn = render(surface);
    int lineCount = 0;
    int drawnBands = 0;
    // With no matching line, rectangle or rendering both counts stay 0, and the minimum of three
    // lines below turns that into a failure.
    if (slot >= 0 && layout.has(key) && drawn) {
        const Rect bubble = layout.controls.at(key);
        const platform::Font font = surface.view().queuedFont.value_or(TypoSpec::from(payload, surface.tokens()).user);
        lineCount = measuredLines(bubble.height, font, surface.view().queuedPresence);
        // Layout points become pixels through the rendering's own scales. Rows are searched only
        // between the bubble's sides, and here ink is what is brighter than 0.3, the reverse of
        // the black-on-white bitmap above.
        const int x0 = static_cast<int>(bubble.minX() * drawn->scaleX);
        const int x1 = static_cast<int>(bubble.maxX() * drawn->scaleX);
        drawnBands = bands(
            [&](int y) {
                for (int x = x0; x < x1; ++x)
                    if (lum(drawn->bitmap.pixel(x, y)) > 0.3) return true;
                return false;
            },
            static_cast<int>(bubble.minY() * drawn->scaleY), static_cast<int>(bubble.maxY() * drawn->scaleY));
    }
    frame.note("queue.surface-ink-bands", {{"measuredLines", lineCount}, {"drawnBands", drawnBands}});
    return lineCount >= 3 && drawnBands == lineCount;
}

bool reducedMotionSteps(Frame& frame, int& seq) {
    auto surface = rideSurface(frame, true);
    push(*surface, seq, "rm", waitingPair());
    push(*surface, seq, "rm", takenPair());
    // Read straight after the push, before any step: the ink must already be at its final value,
    // with no fade or ride created. The second reading, after settling, shows that nothing starts
    // late.
    const bool atOnce = surface->rides().queuedInkFades.empty() && near(ink(*surface, "t1"), 1, 0.0001) &&
                        near(ink(*surface, "t2"), 0.45, 0.001) && surface->rides().rides.empty();
    surface->settleSpring(600);
    return atOnce && surface->rides().queuedInkFades.empty() && near(ink(*surface, "t1"), 1, 0.0001) && !surface->springLive();
}

// A taken line that is there in the first view of a turn shows at full ink without a fade. The
// dormant view in between, followed by a new turn with the same line ids, must not make the line
// look freshly taken.
bool restartDoesNotReplay(Frame& frame, int& seq) {
    auto surface = rideSurface(frame);
    const auto full = [&] { return surface->rides().queuedInkFades.empty() && near(ink(*surface, "t1"), 1, 0.0001); };
    push(*surface, seq, "restart", takenPair());
    const bool first = full();
    push(*surface, seq, "restart", Json::object(), "dormant");
    push(*surface, seq, "restart2", takenPair());
    return first && full();
}

// Four cases: a line not seen before gets no fade; one last seen waiting fades from 0.45 to 1; one
// that turns back in mid-fade starts from its present ink, 0.45 + 0.55 * 0.5 = 0.725, and returns
// to 0.45; and with motion off there is no fade. The taken state is recorded as seen even where no
// fade is made, so it cannot set one off later.
bool inkPlanRule() {
    const std::vector<QueuedLine> taken = {{"a", "x", true, Json::array()}};
    const std::vector<QueuedLine> waiting = {{"a", "x", false, Json::array()}};
    const auto brightened = Surface::queuedInkPlan({}, {}, taken, true);
    const auto seenWaiting = Surface::queuedInkPlan({{"a", false}}, {}, taken, true);
    const auto dimmed = Surface::queuedInkPlan({{"a", true}}, {{"a", QueuedInkFade{0.45, 1.0, 0.5}}}, waiting, true);
    const auto still = Surface::queuedInkPlan({{"a", false}}, {}, taken, false);
    const std::map<std::string, bool> seen = {{"a", true}};
    // Returns a pointer into the plan's own map, so the plan must outlive it; null means the line
    // has no fade.
    const auto fade = [](const Surface::InkPlan& plan) -> const QueuedInkFade* {
        const auto found = plan.fades.find("a");
        return found == plan.fades.end() ? nullptr : &found->second;
    };
    const QueuedInkFade* up = fade(seenWaiting);
    const QueuedInkFade* down = fade(dimmed);
    return brightened.fades.empty() && brightened.seen == seen && up && up->from == 0.45 && up->to == 1.0 && up->p == 0 && down &&
           near(down->from, 0.725, 0.0001) && down->to == 0.45 && down->p == 0 && still.fades.empty() && still.seen == seen;
}

} // namespace

// Order matters here. The measuring check fills `queued` for the drawing check, and `seq` keeps
// rising through all of them. The `beat` surface is shared by the brighten, full-ink and
// on-the-glass checks, which push to the same turn one after another, while the others build their
// own surfaces.
void queueStackChecks(Frame& frame) {
    std::optional<Rect> queued;
    frame.check("queue.measures-exactly-like-the-bubble-it-becomes", measuresLikeItsBubble(frame, queued));
    everyMeasuredLineIsDrawn(frame, queued);
    int seq = 900000;
    auto beat = rideSurface(frame);
    frame.check("queue.brighten-is-one-120ms-beat-keyed-by-id", brightenIsOneBeat(frame, *beat, seq));
    frame.check("queue.a-beat-follows-its-line-not-its-slot", beatFollowsItsLine(frame, seq));
    frame.check("queue.the-stack-follows-its-lines.rule", stackFollowsItsLinesRule());
    frame.check("queue.the-stack-follows-its-lines", stackFollowsItsLines(frame, seq));
    landingLineNotDrawnThrough(frame, seq, "fading", false);
    landingLineNotDrawnThrough(frame, seq, "landed", true);
    frame.check("queue.in-turn-bubble-draws-full-ink", inTurnDrawsFullInk(frame, *beat, seq));
    frame.check("queue.every-measured-line-is-on-the-glass", everyLineOnTheGlass(frame, *beat, seq));
    frame.check("queue.reduced-motion-steps", reducedMotionSteps(frame, seq));
    frame.check("queue.helper-restart-does-not-replay-brighten", restartDoesNotReplay(frame, seq));
    frame.check("queue.ink-plan", inkPlanRule());
}

} // namespace notch::selfcheck
