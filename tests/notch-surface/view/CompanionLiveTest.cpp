/*
 * Paints the live part of the companion view on a small canvas and checks the result by strongest
 * alpha, ink bounds and single pixels. Each test starts from liveView, which sets the control
 * frames and an empty model, then changes frames or model fields before painting. Frames are in
 * points, while loops over pixels double them because the canvas has scale 2. Tests that measure
 * one part erase the frame of "cmp.live.cap" first, so that nothing painted for it mixes into the
 * reading.
 */
#include "CompanionTestSupport.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
using test::Canvas;

// Equal to the milliseconds that cmpNowMs returns in companionView. Start and end times in the
// cases are offsets from it, so the two must stay the same.
const double now = 1.0e12;
const Rect label{30, 12, 120, 36};
const Rect bars{160, 20, 60, 20};

std::shared_ptr<NotchView> liveView() {
    auto view = test::companionView(400, 200);
    view->companionDrawn = CompanionDrawn::live;
    view->controls["cmp.live.cap"] = {10, 8, 330, 44};
    view->controls["cmp.live.label"] = label;
    view->controls["cmp.live.bars"] = bars;
    view->controls["cmp.live.type"] = {230, 14, 32, 32};
    view->controls["cmp.live.mute"] = {266, 14, 32, 32};
    view->controls["cmp.live.end"] = {302, 14, 32, 32};
    view->companionView = CompanionView{};
    return view;
}

platform::Bitmap paint(NotchView& view) {
    Canvas canvas(400, 200);
    view.drawCompanionLive(canvas.context);
    return canvas.bitmap;
}

TEST(CompanionLive, NothingWithoutAModel) {
    auto view = liveView();
    // These frames give the other parts a place as well, so an empty picture comes from the
    // missing model and not from missing frames.
    view->controls["cmp.live.row"] = {10, 60, 330, 36};
    view->controls["cmp.lswitch"] = {10, 100, 330, 34};
    view->controls["cmp.lsw.seg"] = {10, 100, 330, 34};
    view->controls["cmp.live.caption"] = {10, 140, 330, 40};
    view->controls["cmp.card.0"] = {10, 140, 330, 40};
    view->companionView.reset();
    EXPECT_TRUE(test::isClear(paint(*view)));
}

TEST(CompanionLive, SecondLineIsTheNoticeOrTheClock) {
    struct Case {
        const char* name;
        double startedAt;
        double freeUntil;
        double minWidth;
        double maxWidth;
    } cases[] = {
        {"no start, no window", 0, 0, 0, 0},
        {"free to cancel though started", now - 65'000, now + 5'000, 50, 120},
        {"clock after 65 seconds", now - 65'000, now - 1, 15, 35},
    };
    // The width tells which text was drawn, as the ranges do not overlap: 50 to 120 points for the
    // notice, 15 to 35 for the clock. In the second case both could apply and the notice wins; in
    // the third the window closed a millisecond ago, so the clock shows.
    for (const Case& c : cases) {
        auto view = liveView();
        view->controls.erase("cmp.live.cap");
        view->companionView->liveStartedAt = c.startedAt;
        view->companionView->freeCancelUntil = c.freeUntil;
        platform::Bitmap bitmap = paint(*view);
        // The label runs from 12 to 48 with its middle at 30, so this begins at 31 and passes over
        // first-line ink that touches the middle.
        Rect lower{label.minX(), label.midY() + 1, label.width, label.height / 2};
        Rect ink = test::inkIn(bitmap, lower);
        EXPECT_GE(ink.width, c.minWidth) << c.name;
        EXPECT_LE(ink.width, c.maxWidth) << c.name;
        // With no second line there is no ink whose alpha could be measured.
        if (c.maxWidth > 0) {
            EXPECT_NEAR(test::maxAlpha(bitmap, lower), 0.55 * 255, 10) << c.name;
        }
        EXPECT_GT(test::maxAlpha(bitmap, {label.minX(), label.minY(), label.width, label.height / 2}), 240)
            << c.name << ": the label \"Live\"";
    }
}

TEST(CompanionLive, ButtonDiscsAndWashesFollowTheirState) {
    struct Case {
        const char* name;
        bool typing;
        bool muted;
        std::optional<std::string> pressed;
        double x;
        double red;
        double alpha;
    } cases[] = {
        {"type off", false, false, std::nullopt, 233, 0, 0.07},
        {"type on", true, false, std::nullopt, 233, 11 / 255.0, 1},
        {"type on pressed: light wash", true, false, "cmp.live.type", 233, 11 / 255.0 * 0.88 + 0.12, 1},
        {"type off pressed: dark wash", false, false, "cmp.live.type", 233, 0, 0.12 + 0.07 * 0.88},
        {"muted", false, true, std::nullopt, 269, 11 / 255.0, 1},
        {"end", false, false, std::nullopt, 305, 11 / 255.0, 1},
    };
    for (const Case& c : cases) {
        auto view = liveView();
        view->controls.erase("cmp.live.cap");
        view->companionView->liveTyping = c.typing;
        view->companionView->muted = c.muted;
        view->cmpPressed = c.pressed;
        // Each x is 3 points in from a disc's left edge and 30 is the discs' middle height, so the
        // pixel shows the fill beside the symbol. A wash adds 12 per cent over what is there:
        // light over the full disc gives red 0.043 * 0.88 + 0.12 = 0.158, dark over the faint disc
        // gives alpha 0.12 + 0.07 * 0.88 = 0.182.
        platform::Color pixel = test::pixelAt(paint(*view), c.x, 30);
        EXPECT_NEAR(pixel.alpha, c.alpha, 6 / 255.0) << c.name;
        EXPECT_NEAR(pixel.red, c.red, 8 / 255.0) << c.name;
    }
}

TEST(CompanionLive, MutedBarsStandStillAndNarrowBarsAreNotDrawn) {
    auto view = liveView();
    view->controls.erase("cmp.live.cap");
    view->cmpTime = 0.4;
    view->companionView->muted = true;
    platform::Bitmap muted = paint(*view);
    view->companionView->muted = false;
    view->tokens.reducedMotion = true;
    platform::Bitmap reduced = paint(*view);
    // Two empty pictures would also be equal, so the bars must have left some ink before the
    // comparison means anything.
    EXPECT_GT(test::maxAlpha(muted, bars), 0);
    // Only the bars' frame is compared, because the mute button's disc differs between the two
    // pictures.
    for (int y = int(bars.minY() * 2); y < int(bars.maxY() * 2); ++y)
        for (int x = int(bars.minX() * 2); x < int(bars.maxX() * 2); ++x)
            ASSERT_EQ(muted.pixel(x, y), reduced.pixel(x, y)) << "muted bars are the reduced-motion bars";

    // Six points is too narrow for bars. The area measured starts where the label ends, at 150,
    // and stops well before the first button at 230.
    view->controls["cmp.live.bars"] = {160, 20, 6, 20};
    EXPECT_EQ(test::maxAlpha(paint(*view), {150, 14, 30, 32}), 0);
}

TEST(CompanionLive, SendNeedsItsRowAndTheLiveSwitchIsDrawn) {
    auto view = liveView();
    view->controls["cmp.live.send"] = {300, 64, 28, 28};
    // The send button has a frame, but without the row's frame it must not appear.
    EXPECT_EQ(test::maxAlpha(paint(*view), {290, 60, 50, 36}), 0);
    view->controls["cmp.live.row"] = {10, 60, 330, 36};
    platform::Bitmap bitmap = paint(*view);
    EXPECT_NEAR(test::pixelAt(bitmap, 30, 78).alpha, 0.1, 6 / 255.0);
    // Two points in from the disc's left edge at its middle height, where the light fill shows.
    EXPECT_NEAR(test::pixelAt(bitmap, 302, 78).red, 245 / 255.0, 8 / 255.0);

    view->controls["cmp.lswitch"] = {10, 100, 330, 34};
    view->controls["cmp.lsw.seg"] = {10, 100, 330, 34};
    view->controls["cmp.lsw.talk"] = {213, 103, 100, 28};
    platform::Bitmap withSwitch = paint(*view);
    EXPECT_NEAR(test::pixelAt(withSwitch, 30, 104).alpha, 0.1, 6 / 255.0);
    // The talk frame spans 213 to 313, so 305 is near its right end. The model was left at its
    // defaults, and that puts the thumb here.
    EXPECT_NEAR(test::pixelAt(withSwitch, 305, 117).alpha, 1, 6 / 255.0) << "the thumb on talk";
}

TEST(CompanionLive, CaptionStaysInItsTwoLines) {
    // The model keeps at most the caption's last 200 characters; twice that still stays in the frame.
    struct Case {
        std::string caption;
        double width;
        bool drawn;
        // False for the text with an emoji, which can paint in colours of its own, so its
        // strongest alpha need not be that of the caption's ink.
        bool plainInk;
    } cases[] = {
        {"Hello there", 300, true, true},
        {std::string(400, 'a'), 300, true, true},
        {[] {
             std::string s;
             for (int i = 0; i < 80; ++i) s += "word ";
             s += "\u05e9\u05dc\u05d5\u05dd \U0001F642";
             return s;
         }(),
         300, true, false},
        {"Hello there", 20, false, true},
        {"", 300, false, true},
    };
    for (const Case& c : cases) {
        auto view = liveView();
        // Replaces the whole map, so the caption is the only part with a frame and its ink can be
        // measured over the entire canvas.
        view->controls = {{"cmp.live.caption", {20, 120, c.width, 36}}};
        view->companionView->liveCaption = c.caption;
        platform::Bitmap bitmap = paint(*view);
        Rect ink = test::inkIn(bitmap, {0, 0, 400, 200});
        EXPECT_EQ(!ink.isEmpty(), c.drawn) << c.caption.size();
        if (!c.drawn) continue;
        // The frame spans 120 to 156. The bounds allow 2 points above and below it, plus half a
        // point, which is one pixel.
        EXPECT_GE(ink.minY(), 118 - 0.5) << c.caption.size();
        EXPECT_LE(ink.maxY(), 158 + 0.5) << c.caption.size();
        EXPECT_LE(ink.maxX(), 20 + c.width + 0.5) << c.caption.size();
        if (c.plainInk) {
            EXPECT_NEAR(test::maxAlpha(bitmap, {0, 0, 400, 200}), 0.78 * 255, 8) << c.caption.size();
        }
    }
}

} // namespace
} // namespace notch
