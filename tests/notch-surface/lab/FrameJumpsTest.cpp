// The jump measures between two frames, on facts made by hand: each threshold
// just met and just missed.
#include "notch-surface/lab/FrameJumps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace notch {
namespace {

using platform::Json;
using platform::Rect;

// Wraps hand-made facts as the earlier frame. Only the bar's height can be chosen, because the
// cases below tell a bar that grew from one that stood still.
FilmLab::Frame frameOf(FilmLab::Facts fx, double barH = 40) {
    FilmLab::Frame frame;
    frame.k = 0;
    frame.fx = std::move(fx);
    frame.bar = {100, 0, 300, barH};
    return frame;
}

// measureJumps writes to two places, the frame's own record and the lists kept over a run; both
// are returned so that a test can check either.
struct Measured {
    FilmLab::Facts fx;
    FilmLab::Jumps jumps;
};

// Measures one pair of frames. The default for barNow equals frameOf's default height, so the bar
// stands still unless a case says otherwise, and the bar jump handed on is 0.
Measured measure(const FilmLab::Facts& before, FilmLab::Facts now, double barNow = 40,
                 const std::vector<std::string>& captions = {}, bool springDriven = false) {
    FilmLab::Frame prev = frameOf(before);
    // The facts are moved into the result before measuring, because the jump keys are written into
    // the very object passed in. The earlier facts are copied, so the caller's stay as they were.
    Measured out{std::move(now), {}};
    measureJumps(1, out.fx, &prev, captions, 0, JumpSight{barNow, {366, 24.7}, springDriven}, out.jumps);
    return out;
}

// A ride whose one-frame step under the default curve is `step` points: from
// rest, x moves by x·(1 − decay), so x = step / (1 − decay).
Surface::RideChannel rideStepping(double step) {
    // The share covered in one frame is taken from rideStep itself with a ride of length 1, so
    // this helper needs no copy of the spring formula. Scaling it up is sound because a linear
    // spring started from rest moves in proportion to its distance.
    const double once = std::fabs(rideStep(Surface::RideChannel{1, 0, 0}, {366, 24.7}));
    return {step / once, 0, 0};
}

TEST(FrameJumps, RideStepIsTheSurfacesOneSpringStep) {
    // No ride explains no movement, so a missing channel counts as a step of 0 and not as an
    // error.
    EXPECT_EQ(rideStep(std::nullopt, {366, 24.7}), 0);
    // Underdamped, overdamped and critical curves all move a ride toward rest.
    for (CompanionMotion::Curve curve : {CompanionMotion::Curve{366, 24.7}, {100, 40}, {100, 20}}) {
        // With unit mass the kind of damping follows from c² against 4k: 610 against 1464 is
        // under, 1600 against 400 is over, and 400 against 400 is critical. Each of them is solved
        // differently, hence one curve of each kind.
        const double step = rideStep(Surface::RideChannel{21, -300, 0}, curve);
        EXPECT_GT(step, 0) << curve.k << " " << curve.c;
        // An upper bound: the whole distance of 21 plus what the starting speed of 300 covers in
        // one frame.
        EXPECT_LT(step, 21 + 300 * FilmLab::dt) << curve.k << " " << curve.c;
    }
    // Closes the loop on the helper, since the cases below rely on its steps being exactly as long
    // as they say.
    EXPECT_NEAR(rideStep(rideStepping(19.5), {366, 24.7}), 19.5, 1e-9);
}

TEST(FrameJumps, TheBarJumpIsWrittenWithEventsAndCountedAboveAHundredthOfAPoint) {
    // Being written and being counted are separate: a frame with an event records its bar jump
    // even at 0, but only a jump above 0.01 enters the list.
    struct Case {
        std::vector<std::string> captions;
        double barJump;
        bool written;
        std::size_t counted;
    };
    for (const Case& c : {Case{{"settled start"}, 0, true, 0}, Case{{"type +3ch"}, 0, true, 0}, Case{{}, 0.01, false, 0},
                          Case{{}, 0.0101, true, 1}, Case{{"view reply a"}, 12, true, 1}}) {
        FilmLab::Facts fx;
        FilmLab::Jumps jumps;
        // No earlier frame is given. The bar jump arrives already measured as an argument, so it
        // must be handled even when there is nothing to compare with.
        measureJumps(-1, fx, nullptr, c.captions, c.barJump, JumpSight{}, jumps);
        EXPECT_EQ(fx.json.contains("barJumpPt"), c.written) << c.barJump;
        EXPECT_EQ(jumps.bar.size(), c.counted) << c.barJump;
        if (c.written) {
            // The record is rounded to three decimals while the threshold looks at the raw value:
            // 0.0101 is written as 0.01 and still counted, whereas a true 0.01 is not.
            EXPECT_EQ(fx.json["barJumpPt"], std::round(c.barJump * 1000) / 1000);
        }
    }
}

// With no earlier frame nothing can have moved, so the row's box yields no jump. The stacking
// order needs only the present frame: the question ends at 80 + 22 = 102, two points into a status
// row that starts at 100, and frame -1 is listed for it.
TEST(FrameJumps, TheSettledStartMeasuresNoMoveButItsStatusOrder) {
    FilmLab::Facts fx;
    fx.box = Rect{0, 0, 300, 20};
    fx.status = Rect{0, 100, 300, 20};
    fx.question = {Rect{0, 80, 300, 22}};
    FilmLab::Jumps jumps;
    measureJumps(-1, fx, nullptr, {"settled start"}, 0, JumpSight{}, jumps);
    EXPECT_EQ(fx.json["barJumpPt"], 0.0);
    EXPECT_EQ(fx.json["statusOutOfOrder"], true);
    EXPECT_EQ(jumps.statusOutOfOrderFrames, (std::vector<std::int64_t>{-1}));
    EXPECT_TRUE(jumps.row.empty());
}

TEST(FrameJumps, RowDiscAndTextMovesBeyondWhatTheBarAndTheRideExplain) {
    // build fills the earlier facts, the present facts and the present bar height, in that order.
    // A jump of nullopt means that the key must be absent, not that it is 0.
    struct Case {
        const char* what;
        std::function<void(FilmLab::Facts&, FilmLab::Facts&, double&)> build;
        const char* key;
        std::optional<double> jump;
    };
    auto row = [](double top, double h) { return Rect{0, top, 300, h}; };
    const std::vector<Case> cases = {
        {"row down 12 as the bar grows 12",
         [&](auto& a, auto& b, double& bar) {
             // The bar's growth is taken off the row's move first: 12 − (52 − 40) = 0. The next
             // case makes the same move under a still bar and keeps all 12.
             a.box = row(100, 20);
             b.box = row(112, 20);
             bar = 52;
         },
         "rowJumpPt", std::nullopt},
        {"row down 12, bar still, no ride",
         [&](auto& a, auto& b, double&) {
             a.box = row(100, 20);
             b.box = row(112, 20);
         },
         "rowJumpPt", 12},
        {"row down a point",
         [&](auto& a, auto& b, double&) {
             // A move of exactly one point is still tolerated.
             a.box = row(100, 20);
             b.box = row(101, 20);
         },
         "rowJumpPt", std::nullopt},
        {"row grows 20 under a 19.5 pt ride step, top moves 20",
         [&](auto& a, auto& b, double&) {
             // The ride accounts for 19.5 of the 20 points, and the half point left over is within
             // the tolerance.
             a.box = row(100, 20);
             b.box = row(120, 40);
             a.rowRide = rideStepping(19.5);
             b.rowRide = Surface::RideChannel{};
         },
         "rowJumpPt", std::nullopt},
        {"row grows 20 under a 19.5 pt ride step, top moves 22",
         [&](auto& a, auto& b, double&) {
             // Here 22 − 19.5 = 2.5 points stay unexplained. What is written is the whole move of
             // 22, not the excess, so the ride decides whether a jump is reported but does not
             // make it smaller.
             a.box = row(100, 20);
             b.box = row(122, 40);
             a.rowRide = rideStepping(19.5);
             b.rowRide = Surface::RideChannel{};
         },
         "rowJumpPt", 22},
        {"row grows 20 under a ride that ended",
         [&](auto& a, auto& b, double&) {
             // The present frame has no ride channel, and then the earlier ride excuses nothing.
             // The two cases above set an empty channel on the present frame for this reason.
             a.box = row(100, 20);
             b.box = row(120, 40);
             a.rowRide = rideStepping(19.5);
         },
         "rowJumpPt", 20},
        {"disc down 6, bar still",
         [&](auto& a, auto& b, double&) {
             a.disc = row(100, 20);
             b.disc = row(106, 20);
         },
         "discJumpPt", 6},
        {"disc down 6 as the bar grows 6",
         [&](auto& a, auto& b, double& bar) {
             a.disc = row(100, 20);
             b.disc = row(106, 20);
             bar = 46;
         },
         "discJumpPt", std::nullopt},
        {"text scrolls 30",
         [&](auto& a, auto& b, double&) {
             // The scroll place is read from the JSON record, unlike the boxes, which are fields
             // of the facts. Neither record has "composeRows" here, so the measure has to cope
             // with its absence.
             a.json["textScrollY"] = 0.0;
             b.json["textScrollY"] = 30.0;
         },
         "textJumpPt", 30},
        {"text scrolls 30 in a four-row field",
         [&](auto& a, auto& b, double&) {
             // Four rows in the present frame silence the text measure; three rows in the earlier
             // one, as in the next case, do not.
             a.json["textScrollY"] = 0.0;
             b.json["textScrollY"] = 30.0;
             b.json["composeRows"] = 4;
         },
         "textJumpPt", std::nullopt},
        {"text scrolls 30 from a three-row field",
         [&](auto& a, auto& b, double&) {
             a.json["textScrollY"] = 0.0;
             b.json["textScrollY"] = 30.0;
             a.json["composeRows"] = 3;
         },
         "textJumpPt", 30},
    };
    for (const Case& c : cases) {
        FilmLab::Facts a, b;
        double bar = 40;
        c.build(a, b, bar);
        Measured m = measure(a, b, bar);
        // Fatal, so that a wrong presence stops the test before the value is read.
        ASSERT_EQ(m.fx.json.contains(c.key), c.jump.has_value()) << c.what;
        if (c.jump) {
            EXPECT_EQ(m.fx.json[c.key], *c.jump) << c.what;
        }
    }
}

TEST(FrameJumps, TheReaderMayNotLeaveItsPlaceUnasked) {
    // A reader is given as its scroll place, whether it is at the bottom, its travel and its turn.
    struct Case {
        const char* what;
        FilmLab::Reader before, after;
        std::vector<std::string> captions;
        std::optional<double> jump;
    };
    // At the bottom the measure is strict: losing it by 0.005 is already recorded, as 0.01. Away
    // from the bottom a move of one point passes and 3 is reported. A scroll caption or a new turn
    // excuses the move, and following a reply that grows from 100 to 140 is no jump because the
    // reader is at the bottom in both frames.
    for (const Case& c : {
             Case{"leaves the bottom by a hair", {100, true, 100, "t"}, {99.995, false, 100, "t"}, {}, 0.01},
             Case{"leaves the bottom by 40", {100, true, 100, "t"}, {60, false, 100, "t"}, {}, 40},
             Case{"asked to scroll", {100, true, 100, "t"}, {99.995, false, 100, "t"}, {"scroll to 0"}, std::nullopt},
             Case{"a new turn", {100, true, 100, "t"}, {0, false, 100, "u"}, {}, std::nullopt},
             Case{"moves while read back", {20, false, 100, "t"}, {23, false, 100, "t"}, {}, 3},
             Case{"moves a point while read back", {20, false, 100, "t"}, {21, false, 100, "t"}, {}, std::nullopt},
             Case{"stays at the bottom as it grows", {100, true, 100, "t"}, {140, true, 140, "t"}, {}, std::nullopt},
         }) {
        FilmLab::Facts a, b;
        a.reader = c.before;
        b.reader = c.after;
        Measured m = measure(a, b, 40, c.captions);
        ASSERT_EQ(m.fx.json.contains("readerJumpPt"), c.jump.has_value()) << c.what;
        if (c.jump) {
            EXPECT_NEAR(m.jumps.reader.at(0), *c.jump, 1e-9) << c.what;
        }
    }
}

TEST(FrameJumps, InksMayChangeByOneFrameOfTheirFadeAtMost) {
    struct Case {
        const char* what;
        Json before, after;
        const char* key;
        std::optional<double> jump;
    };
    // A line missing from one frame counts as ink 0 there, so replacing "a" by "b" is a jump of
    // 1.0. The same replacement passes when the turn or the state differs between the frames; in
    // the state case the present record simply lacks the key.
    const std::vector<Case> cases = {
        {"line 1 → 0.9", {{"lineInk", {{"a", 1.0}}}}, {{"lineInk", {{"a", 0.9}}}}, "lineJump", 0.1},
        {"line 1 → 0.93", {{"lineInk", {{"a", 1.0}}}}, {{"lineInk", {{"a", 0.93}}}}, "lineJump", std::nullopt},
        {"a line appears whole", {{"lineInk", {{"a", 1.0}}}}, {{"lineInk", {{"b", 1.0}}}}, "lineJump", 1.0},
        {"a line changes with the turn",
         {{"lineInk", {{"a", 1.0}}}, {"turn", "x"}},
         {{"lineInk", {{"b", 1.0}}}, {"turn", "y"}},
         "lineJump",
         std::nullopt},
        {"a line changes with the state",
         {{"lineInk", {{"a", 1.0}}}, {"state", "thinking"}},
         {{"lineInk", {{"b", 1.0}}}},
         "lineJump",
         std::nullopt},
        {"mic 0.45 → 1", {{"micInk", 0.45}}, {{"micInk", 1.0}}, "micJump", 0.55},
        {"mic 0.45 → 0.5", {{"micInk", 0.45}}, {{"micInk", 0.5}}, "micJump", std::nullopt},
    };
    for (const Case& c : cases) {
        FilmLab::Facts a, b;
        a.json = c.before;
        b.json = c.after;
        Measured m = measure(a, b);
        ASSERT_EQ(m.fx.json.contains(c.key), c.jump.has_value()) << c.what;
        if (c.jump) {
            EXPECT_NEAR(m.fx.json[c.key].get<double>(), *c.jump, 1e-9) << c.what;
        }
    }
    // Pins the threshold that the cases lie around: 1 to 0.93 changes by 0.07 and passes, 1 to 0.9
    // changes by 0.1 and is reported.
    EXPECT_NEAR(inkJumpMin, 0.07144444444444445, 1e-15);
}

TEST(FrameJumps, TheStatusRowGlidesAndStaysBetweenTheStacks) {
    // One key, "statusJump", carries three measures: a change of ink, a move of the row in points,
    // and a move of the answer's top.
    struct Case {
        const char* what;
        std::function<void(FilmLab::Facts&, FilmLab::Facts&)> build;
        std::optional<double> jump;
    };
    const Rect status{0, 100, 300, 20};
    const std::vector<Case> cases = {
        {"ink 1 → 0.5 in place",
         [&](auto& a, auto& b) {
             // The earlier ink is never set, so this case also relies on the facts starting with
             // an ink of 1.
             a.status = b.status = status;
             b.statusInk = 0.5;
         },
         0.5},
        {"moved 10 with no ride",
         [&](auto& a, auto& b) {
             a.status = status;
             b.status = status.offsetBy(0, 10);
         },
         10},
        {"moved 10 by its ride",
         [&](auto& a, auto& b) {
             // The ride covers 9.5 of the 10 points. It is set on the earlier frame alone and
             // still counts, unlike the compose row's ride, which has to be present in both
             // frames.
             a.status = status;
             b.status = status.offsetBy(0, 10);
             a.statusRide = rideStepping(9.5);
         },
         std::nullopt},
        {"the answer's top moved 8",
         [&](auto& a, auto& b) {
             a.answerTop = 40;
             b.answerTop = 48;
         },
         8},
        {"moved 10 into a new turn",
         [&](auto& a, auto& b) {
             a.status = status;
             b.status = status.offsetBy(0, 10);
             b.turn = "next";
         },
         std::nullopt},
        {"ink fades with the row gone",
         [&](auto& a, auto& b) {
             // The ink is compared only while the row is there in both frames, so a fade that ends
             // with the row gone is not reported.
             a.status = status;
             b.statusInk = 0.5;
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        FilmLab::Facts a, b;
        c.build(a, b);
        Measured m = measure(a, b);
        ASSERT_EQ(m.fx.json.contains("statusJump"), c.jump.has_value()) << c.what;
        if (c.jump) {
            EXPECT_NEAR(m.fx.json["statusJump"].get<double>(), *c.jump, 1e-9) << c.what;
        }
    }

    // outOfOrder is what the frame's record says, counted is whether the frame enters the list.
    // They differ while the spring is running: the overlap is written down but not held against
    // the run.
    struct Order {
        const char* what;
        std::vector<Rect> question, waiting;
        bool springDriven;
        bool outOfOrder;
        bool counted;
    };
    // The status row spans 100 to 120. A question ending at 79 + 22 = 101 overlaps by one point
    // and passes, one ending at 102 does not; from below, a waiting line starting at 119 passes
    // and one at 118 does not.
    for (const Order& c : {
             Order{"question 1 pt into the row", {Rect{0, 79, 300, 22}}, {}, false, false, false},
             Order{"question 2 pt into it, spring running", {Rect{0, 80, 300, 22}}, {}, true, true, false},
             Order{"question 2 pt into it, at rest", {Rect{0, 80, 300, 22}}, {}, false, true, true},
             Order{"waiting 2 pt into it from below", {}, {Rect{0, 118, 300, 22}}, false, true, true},
             Order{"waiting 1 pt into it", {}, {Rect{0, 119, 300, 22}}, false, false, false},
         }) {
        // The earlier facts stay empty, because the order is judged from the present frame alone.
        FilmLab::Facts a, b;
        b.status = status;
        b.question = c.question;
        b.waiting = c.waiting;
        Measured m = measure(a, b, 40, {}, c.springDriven);
        EXPECT_EQ(m.fx.json.contains("statusOutOfOrder"), c.outOfOrder) << c.what;
        EXPECT_EQ(m.jumps.statusOutOfOrderFrames.size(), c.counted ? 1u : 0u) << c.what;
    }
}

} // namespace
} // namespace notch
