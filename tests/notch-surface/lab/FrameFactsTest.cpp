// What one frame's facts hold on a real surface in the snapshot mode, state by
// state, and the two measuring statics on their own.
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "tests/notch-surface/lab/FilmRig.h"

#include <gtest/gtest.h>

#include <set>

namespace notch {
namespace {

using platform::Json;
using Film = FilmLab;
using FrameFacts = FilmRig;

// Keys a record must carry whatever is on show: they are checked in the dormant state and again
// for each case of the state table. "events" is not among them, since it appears only when
// captions are handed to facts().
const std::vector<std::string> baseKeys = {
    "k",      "tMs",    "alpha",     "contentAlpha",     "inlineAlpha",      "viewAlpha",         "bar",        "clipH",
    "target", "spring", "rides",     "arrivals",         "arrivalsPending",  "springLive",        "state",      "composeRows",
    "queued", "crop",   "queuedInk", "queuedInkPending", "edgeRulesPending", "departuresPending", "rowFocused", "rebuilds"};

// The groups below are tested as wholes, all present or all absent, so a key belongs in a group
// only if it comes and goes with the others.
const std::vector<std::string> composeKeys = {"composeBox", "sendDisc", "fieldBox", "rowId", "textScrollY", "lineOneY"};
const std::vector<std::string> lineKeys = {"workingLine", "workingLineSwap", "lineInk", "turn"};
const std::vector<std::string> readerKeys = {"replyScrollY", "replyTravel", "readerAtBottom"};
const std::vector<std::string> faceKeys = {"drawn",          "faceAlpha", "face",    "faceFold", "faceFoldV",
                                           "faceFoldTarget", "earSwap",   "springK", "springC"};

// One helper serves both directions: present = false asserts that not one of the keys was written.
// It uses EXPECT, so a single run names every wrong key along with its case instead of stopping at
// the first.
void expectKeys(const Json& record, const std::vector<std::string>& keys, bool present, const std::string& what) {
    for (const auto& key : keys) EXPECT_EQ(record.contains(key), present) << what << ": " << key;
}

TEST_F(FrameFacts, TheFrameTimeAndTheBaseRecordAreAlwaysWritten) {
    lab.apply(Film::view("rest", Json::object(), "dormant"));
    // Frames come 120 to the second, so frame 1 stands at 1000 / 120 = 8.333 ms after rounding to
    // three decimals, and frame 120 at exactly 1000. Frame -1 lies before the start and must keep
    // its sign. The comparison is exact, so an unrounded time would fail.
    for (const auto& [k, ms] : std::vector<std::pair<std::int64_t, double>>{{-1, -8.333}, {1, 8.333}, {120, 1000}}) {
        Film::Facts fx = lab.facts(k, {});
        EXPECT_EQ(fx.json["k"], k);
        EXPECT_TRUE(fx.json["k"].is_number_integer());
        EXPECT_EQ(fx.json["tMs"], ms) << k;
        expectKeys(fx.json, baseKeys, true, "dormant");
        // Without captions the key is left out altogether; an empty array would fail here.
        EXPECT_FALSE(fx.json.contains("events"));
    }
    Film::Facts fx = lab.facts(3, {"view reply a", "type +3ch"});
    EXPECT_EQ(fx.json["events"], Json::array({"view reply a", "type +3ch"}));
    EXPECT_EQ(fx.json["state"], "dormant");
    EXPECT_EQ(fx.json["spring"]["cur"].size(), 5u);
}

TEST_F(FrameFacts, EachGroupIsWrittenInTheStateThatShowsIt) {
    // Events are applied in order, then a single record is taken and compared with whole groups of
    // keys.
    struct Case {
        const char* what;
        std::vector<Json> events;
        std::vector<std::vector<std::string>> present;
        std::vector<std::vector<std::string>> absent;
    };
    // The cases run on one lab with no reset between them, so each begins in the state the one
    // before it left. The dormant case needs to stay first, as it expects a surface that has shown
    // no row yet; reordering the table changes what the others test.
    const std::vector<Case> cases = {
        {"dormant, no row",
         {Film::view("rest", Json::object(), "dormant")},
         {},
         {composeKeys, lineKeys, readerKeys, faceKeys, {"micBox", "rowMissing", "rowSlot", "statusRow", "reply"}}},
        {"resting reply with its row",
         {Film::view("a", Film::restingAsk()), Film::focus()},
         {composeKeys, readerKeys, {"rowSlot", "reply"}},
         {lineKeys, faceKeys, {"rowMissing", "workingLineWas"}}},
        {"thinking",
         {Film::view("a", {{"workingLine", "Checking her calendar"}}, "thinking")},
         {lineKeys, {"statusRow", "statusInk"}},
         {faceKeys, {"workingLineWas", "rowMissing"}}},
        {"a pending reply",
         {Film::view("a", Film::pendingAsk(Film::calendarLine, true)), Film::focus()},
         {lineKeys, composeKeys},
         {faceKeys, {"rowMissing"}}},
    };
    for (const Case& c : cases) {
        for (const auto& event : c.events) lab.apply(event);
        Film::Facts fx = lab.facts(0, {});
        for (const auto& keys : c.present) expectKeys(fx.json, keys, true, c.what);
        for (const auto& keys : c.absent) expectKeys(fx.json, keys, false, c.what);
        expectKeys(fx.json, baseKeys, true, c.what);
        // Only the states with a working line have this value. At 1.0 the swap is complete, which
        // agrees with the absence of "workingLineWas" in those same cases.
        if (fx.json.contains("workingLineSwap")) {
            EXPECT_EQ(fx.json["workingLineSwap"], 1.0) << c.what;
        }
    }
}

TEST_F(FrameFacts, TheCompanionGroupShowsTheFaceAndTheSpring) {
    // The design token goes out before the view is applied, so the view is shown in the companion
    // design. The state table above expects these same face keys to be absent.
    run.send({{"t", "config"}, {"tokens", {{"design", "companion"}}}});
    lab.apply(Film::cmpView("r", "dormant", Film::cmp("hover")));
    Film::Facts fx = lab.facts(0, {});
    expectKeys(fx.json, faceKeys, true, "companion");
    EXPECT_EQ(fx.json["drawn"], "hover");
    // The record holds the stiffness rounded to three decimals; the same rounding is repeated here
    // because the two doubles are compared exactly.
    EXPECT_EQ(fx.json["springK"], std::round(machine.surface.spring().springCurve.k * 1000) / 1000);
}

// A row's number belongs to its compose view, not to the frame or the reply. It starts at 1, stays
// while the same view is found again, and is not handed out a second time once that view has gone.
TEST_F(FrameFacts, TheRowRegisterNumbersEachComposeViewOnce) {
    lab.apply(Film::view("a", Film::restingAsk()));
    lab.apply(Film::focus());
    Film::Facts first = lab.facts(0, {});
    // Fatal on purpose, as the next line dereferences the optional.
    ASSERT_TRUE(first.rowId);
    EXPECT_EQ(*first.rowId, 1);
    EXPECT_TRUE(first.focused);
    EXPECT_EQ(first.json["rowFocused"], true);
    EXPECT_EQ(lab.facts(1, {}).rowId, 1);
    lab.apply(Film::view("rest", Json::object(), "dormant"));
    Film::Facts gone = lab.facts(2, {});
    EXPECT_FALSE(gone.rowId);
    EXPECT_FALSE(gone.focused);
    EXPECT_FALSE(gone.json.contains("rowId"));
    // The row built anew is a new view, numbered next.
    lab.apply(Film::view("b", Film::restingAsk()));
    EXPECT_EQ(lab.facts(3, {}).rowId, 2);
    EXPECT_EQ(lab.facts(4, {}).rowId, 2);
    // Five frames were measured, one of them without a row, yet the register holds two entries:
    // finding a known view again adds nothing.
    EXPECT_EQ(lab.rowsSeen.size(), 2u);
    EXPECT_EQ(gone.json["rowFocused"], false);
}

TEST_F(FrameFacts, ARowTheLayoutAsksForButDoesNotHoldIsMissing) {
    lab.apply(Film::view("a", Film::restingAsk()));
    // Shows that the row is found before the view is taken out, so the later "missing" can only
    // come from the removal.
    ASSERT_FALSE(lab.facts(0, {}).missing);
    // The text's scroll view taken out of the content view.
    auto* scroll = machine.surface.reader().composeView->enclosingScrollView();
    ASSERT_NE(scroll, nullptr);
    scroll->removeFromSuperview();
    // The layout still asks for the row, but its view is no longer there. The record then says
    // "rowMissing" and leaves out the box, rather than giving a stale one, while the crop must
    // still be a usable number.
    Film::Facts fx = lab.facts(1, {});
    EXPECT_TRUE(fx.missing);
    EXPECT_EQ(fx.json["rowMissing"], true);
    EXPECT_FALSE(fx.json.contains("composeBox"));
    EXPECT_GE(fx.json["crop"].get<double>(), 0.0);
}

TEST_F(FrameFacts, QueuedLinesAreInkedByTurnArrivalAndInlineAlpha) {
    lab.apply(Film::view("a", Film::burstAsk({{"and the deck", "q1", false}, {"and friday", "q2", true}})));
    machine.surface.jumpToTarget();
    NotchView& view = SurfaceLabAccess::view(machine.surface);
    // Set after jumpToTarget, so that 0.5 is the last value written before the facts are read.
    view.inlineAlpha = 0.5;
    Film::Facts fx = lab.facts(0, {});
    ASSERT_EQ(fx.json["queued"], 2);
    // A multiset leaves the order of the lines open and still keeps equal inks apart, where a set
    // would merge them.
    std::multiset<double> inks;
    for (const auto& ink : fx.json["queuedInk"]) inks.insert(ink.get<double>());
    // Both inks are scaled by the inline alpha: one line at full ink gives 1 × 0.5 = 0.5, the
    // other at 0.45 gives 0.45 × 0.5 = 0.225.
    EXPECT_EQ(inks, (std::multiset<double>{0.5, 0.225}));
    // Each ink belongs to exactly one box, which lies either with the question or with the waiting
    // lines.
    EXPECT_EQ(fx.question.size() + fx.waiting.size(), fx.json["queuedInk"].size());
}

TEST_F(FrameFacts, SendDiscIsFoundDepthFirstUnderTheView) {
    auto root = std::make_shared<platform::View>();
    auto a = std::make_shared<platform::View>();
    auto other = std::make_shared<platform::Button>();
    other->setAction("micTapped");
    auto deep = std::make_shared<platform::View>();
    auto send = std::make_shared<platform::Button>();
    send->setAction("typeFieldSubmitted");
    auto later = std::make_shared<platform::Button>();
    later->setAction("typeFieldSubmitted");
    // The tree tells the two search orders apart: "send" lies four levels down in the first
    // branch, "later" directly under the root in the second. Depth first meets "send" first,
    // breadth first would return "later". The path also runs through a button with another action,
    // so the search has to go on below buttons that don't match.
    root->addSubview(a);
    a->addSubview(other);
    other->addSubview(deep);
    deep->addSubview(send);
    root->addSubview(later);
    EXPECT_EQ(FilmLab::sendDisc(*root), send.get());
    EXPECT_EQ(FilmLab::sendDisc(*deep), send.get());
    // The search covers what is under the given view and not the view itself, so a matching button
    // with no children finds nothing.
    EXPECT_EQ(FilmLab::sendDisc(*send), nullptr);
    send->removeFromSuperview();
    EXPECT_EQ(FilmLab::sendDisc(*root), later.get());
}

TEST_F(FrameFacts, RowResolveGivesBackWhatOneRideStepCovers) {
    // The row spans 100 to 142 and the ride moves at 300 points a second, about 300 / 120 = 2.5
    // points in a frame. A top that moves 2.4989 while the bottom stays at 142 fits one such step
    // and is given back whole.
    const platform::Rect before{0, 100, 300, 42};
    const Surface::RideChannel ride{21, -300, 0};
    struct Case {
        std::optional<platform::Rect> before, after;
        double edge;
        std::optional<Surface::RideChannel> rideBefore, rideAfter;
        double expected;
    };
    // A move of 21 points is far more than one step and gives back 0, whichever edge is passed.
    // The result is also 0 when either rectangle or either ride is absent, so a caller may
    // subtract it without checking first.
    for (const Case& c : {
             Case{before, platform::Rect{0, 102.4989, 300, 39.5011}, 0, ride, Surface::RideChannel{}, 2.4989},
             Case{before, platform::Rect{0, 102.4989, 300, 39.5011}, 142, ride, Surface::RideChannel{7, 1, 0}, 2.4989},
             Case{before, platform::Rect{0, 121, 300, 21}, 0, ride, Surface::RideChannel{}, 0},
             Case{before, platform::Rect{0, 121, 300, 21}, 121, ride, Surface::RideChannel{}, 0},
             Case{std::nullopt, before, 0, ride, ride, 0},
             Case{before, std::nullopt, 0, ride, ride, 0},
             Case{before, before, 0, std::nullopt, ride, 0},
             Case{before, platform::Rect{0, 102.4989, 300, 39.5011}, 0, ride, std::nullopt, 0},
         }) {
        EXPECT_NEAR(FilmLab::rowResolve(c.before, c.after, c.edge, c.rideBefore, c.rideAfter), c.expected, 1e-9);
    }
}

} // namespace
} // namespace notch
