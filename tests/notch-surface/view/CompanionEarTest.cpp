/*
 * Checks what is drawn beside the face: the words that fade from old to new, the call clock, and
 * the prompt of an empty companion. Each test sets the view's state and control frames directly,
 * calls one drawing method on a fresh canvas and measures the ink left behind. The clock depends
 * on the drawn shape, the model's times and a frame for it, while the words depend on neither the
 * model nor the live shape.
 */
#include "CompanionTestSupport.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
using test::Canvas;

// The two frames do not overlap (10 to 90 and 110 to 190), so the ink of old and new words can be
// measured apart.
const Rect oldEar{10, 5, 80, 20};
const Rect newEar{110, 5, 80, 20};

// A swap of 0 shows the old words alone and 1 the new ones alone. With `placed` false the new
// words have no frame, while the old ones keep theirs.
platform::Bitmap ear(double swap, bool placed = true) {
    auto view = test::companionView(200, 60);
    view->companionDrawn = CompanionDrawn::rest;
    view->cmpEarWas = "Vesk";
    view->cmpEarWasRect = oldEar;
    view->cmpEarText = "Nova";
    if (placed) view->controls["cmp.earText"] = newEar;
    view->cmpEarSwap = swap;
    Canvas canvas(200, 60);
    view->drawCompanionEar(canvas.context);
    return canvas.bitmap;
}

TEST(CompanionEar, OldAndNewWordsShareTheFrameWithAlphasSummingToOne) {
    // The full strengths are measured rather than assumed to be 255, because thin glyphs may not
    // cover a whole pixel.
    int oldFull = test::maxAlpha(ear(0), oldEar);
    int newFull = test::maxAlpha(ear(1), newEar);
    ASSERT_GT(oldFull, 200);
    ASSERT_GT(newFull, 200);
    EXPECT_EQ(test::maxAlpha(ear(0), newEar), 0);
    EXPECT_EQ(test::maxAlpha(ear(1), oldEar), 0) << "settled: only the current words";

    platform::Bitmap quarter = ear(0.25);
    // A quarter of the way through, the old words keep 0.75 of their strength and the new ones
    // have 0.25.
    EXPECT_NEAR(test::maxAlpha(quarter, oldEar), 0.75 * oldFull, 6);
    EXPECT_NEAR(test::maxAlpha(quarter, newEar), 0.25 * newFull, 6);
}

TEST(CompanionEar, FadingWordsFinishWithoutTheCurrentFrame) {
    // The old words are drawn from their remembered rectangle, so losing the current frame must
    // not cut their fade short.
    platform::Bitmap bitmap = ear(0.5, false);
    EXPECT_GT(test::maxAlpha(bitmap, oldEar), 0);
    EXPECT_EQ(test::maxAlpha(bitmap, newEar), 0);
}

struct ClockCase {
    const char* name;
    // `drawn` is the shape the view is in; `drawn_` is whether the clock is expected to appear.
    CompanionDrawn drawn;
    double startedAt;
    double freeUntil;
    bool placed;
    bool drawn_;
};

TEST(CompanionEar, CallClockOnlyInTheLiveShapeOutsideTheFreeWindow) {
    // Milliseconds. The view has to read this same time, or the cases one millisecond either side
    // of the free window would not come out as listed.
    const double now = 1.0e12;
    // Each case that expects no clock breaks one condition: still free to cancel, no start time,
    // no frame, or another shape.
    ClockCase cases[] = {
        {"running", CompanionDrawn::live, now - 75 * 60'000, 0, true, true},
        {"free to cancel", CompanionDrawn::live, now - 5'000, now + 1, true, false},
        {"just past the free window", CompanionDrawn::live, now - 5'000, now - 1, true, true},
        {"no start", CompanionDrawn::live, 0, 0, true, false},
        {"not placed", CompanionDrawn::live, now - 5'000, 0, false, false},
        {"panel shape", CompanionDrawn::panel, now - 5'000, 0, true, false},
    };
    for (const ClockCase& c : cases) {
        auto view = test::companionView(200, 60);
        view->companionDrawn = c.drawn;
        CompanionView model;
        model.liveStartedAt = c.startedAt;
        model.freeCancelUntil = c.freeUntil;
        view->companionView = model;
        if (c.placed) view->controls["cmp.earR"] = {120, 10, 60, 20};
        Canvas canvas(200, 60);
        view->drawCompanionEar(canvas.context);
        // Looks at the whole canvas, so a clock painted outside its frame would be noticed too.
        int strongest = test::maxAlpha(canvas.bitmap, {0, 0, 200, 60});
        EXPECT_EQ(strongest > 0, c.drawn_) << c.name;
        if (c.drawn_) {
            EXPECT_NEAR(strongest, 0.75 * 255, 8) << c.name << ": white at 75 per cent";
            // The frame runs from x = 120 to 180; one point of slack allows for smoothed glyph
            // edges.
            Rect ink = test::inkIn(canvas.bitmap, {0, 0, 200, 60});
            EXPECT_GE(ink.minX(), 119) << c.name << ": left-aligned in its frame";
            EXPECT_LE(ink.maxX(), 181) << c.name;
        }
    }
}

TEST(CompanionEar, NoModelNoClockButTheWordsStillDraw) {
    auto view = test::companionView(200, 60);
    // Even the hidden shape draws the words when they have a frame; the clock stays away although
    // its frame is set.
    view->companionDrawn = CompanionDrawn::hidden;
    view->controls["cmp.earText"] = newEar;
    view->controls["cmp.earR"] = {120, 30, 60, 20};
    view->cmpEarText = "Vesk";
    Canvas canvas(200, 60);
    view->drawCompanionEar(canvas.context);
    EXPECT_GT(test::maxAlpha(canvas.bitmap, newEar), 0);
    // The strip begins at y = 28, below the words' frame, which ends at 25.
    EXPECT_EQ(test::maxAlpha(canvas.bitmap, {0, 28, 200, 32}), 0);
}

TEST(CompanionEar, EmptyPromptIsOneSerifLineNearTheTop) {
    struct Case {
        const char* name;
        // No value leaves the token unset, whereas an empty string sets it to nothing; both must
        // still give a visible prompt.
        std::optional<std::string> pushed;
        double width;
    } cases[] = {{"default", std::nullopt, 380},
                 {"empty pushed falls back", std::string(), 380},
                 {"very long is cut", std::string(10'000, 'W'), 200},
                 {"right-to-left and emoji", "\u05e9\u05dc\u05d5\u05dd 🙂", 380}};
    for (const Case& c : cases) {
        auto view = test::companionView(400, 120);
        if (c.pushed) view->tokens.strings["cmp.emptyTitle"] = *c.pushed;
        Canvas canvas(400, 120);
        Rect rect{10, 40, c.width, 60};
        view->drawCompanionEmpty(canvas.context, rect);
        Rect ink = test::inkIn(canvas.bitmap, {0, 0, 400, 120});
        ASSERT_FALSE(ink.isEmpty()) << c.name;
        EXPECT_GE(ink.minX(), 9) << c.name;
        EXPECT_LE(ink.maxX(), rect.maxX() + 1) << c.name;
        // The line is placed from the top, not centred in the rectangle: 40 + 17 = 57, while the
        // rectangle's middle is 70.
        EXPECT_NEAR(ink.midY(), rect.minY() + 17, 5) << c.name << ": centred on minY + 17";
        EXPECT_GT(test::maxAlpha(canvas.bitmap, rect), 240) << c.name << ": full ink";
    }
}

} // namespace
} // namespace notch
