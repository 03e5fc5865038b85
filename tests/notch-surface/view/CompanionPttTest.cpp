/*
 * Paints what drawCompanionPtt draws and checks the line of words and ghost text, the fade on a
 * line too long for its frame, the two buttons and the bars. Most tests build their view with
 * pttView, which fills in the words' frame and the model, and then measure a transparent canvas.
 * The fade is also painted over an opaque ground, since black shows there as darkening.
 */
#include "CompanionTestSupport.h"

#include <gtest/gtest.h>

namespace notch {
namespace {

using platform::Rect;
using test::Canvas;

const Rect wordsFrame{20, 10, 200, 30};

std::shared_ptr<NotchView> pttView(const std::string& words, const std::string& ghost) {
    auto view = test::companionView(400, 60);
    view->controls["cmp.ptt.words"] = wordsFrame;
    CompanionView model;
    model.pttWords = words;
    model.pttGhost = ghost;
    view->companionView = model;
    return view;
}

platform::Bitmap paint(NotchView& view) {
    Canvas canvas(400, 60);
    view.drawCompanionPtt(canvas.context);
    return canvas.bitmap;
}

TEST(CompanionPtt, WordsThenGhostInOneLine) {
    platform::Bitmap both = paint(*pttView("Book", "a table"));
    Rect ink = test::inkIn(both, wordsFrame);
    EXPECT_NEAR(ink.minX(), wordsFrame.minX(), 2) << "a line that fits starts at the left edge";
    EXPECT_GT(test::maxAlpha(both, {ink.minX(), 10, 20, 30}), 240) << "the words in the light ink";
    // Measures the last 15 points of ink, which hold ghost letters only; 0.38 * 255 is about 97.
    EXPECT_NEAR(test::maxAlpha(both, {ink.maxX() - 15, 10, 15, 30}), 0.38 * 255, 8) << "the ghost at 38 per cent";

    // One space only: the joined line is as wide as the words, a space and the ghost laid out together.
    Rect joined = test::inkIn(paint(*pttView("Book a", "table")), wordsFrame);
    // Both views join to "Book a table", split at different places, so a doubled or missing space
    // would make the widths differ.
    EXPECT_NEAR(ink.width, joined.width, 1);

    platform::Bitmap ghostOnly = paint(*pttView("", "a table"));
    Rect ghostInk = test::inkIn(ghostOnly, wordsFrame);
    EXPECT_NEAR(ghostInk.minX(), wordsFrame.minX(), 2) << "no leading space";
    EXPECT_NEAR(test::maxAlpha(ghostOnly, wordsFrame), 0.38 * 255, 8);

    EXPECT_TRUE(test::isClear(paint(*pttView("", ""))));
}

TEST(CompanionPtt, LongLineEndsAtTheRightEdgeUnderAFade) {
    std::string words;
    // 2,500 characters, far more than the 200 points of the frame can hold.
    for (int i = 0; i < 500; ++i) words += "word ";
    words += "END";
    auto view = pttView(words, "");
    // Paint over an opaque white ground so the black fade shows as darkening.
    Canvas canvas(400, 60);
    canvas.context.fillRect({0, 0, 400, 60}, platform::Color::grey(0.5, 1));
    view->drawCompanionPtt(canvas.context);
    Rect ink = test::inkIn(canvas.bitmap, {0, 0, 400, 60});
    EXPECT_GE(ink.minX(), 0);
    // Painted again on a clear canvas, because on the filled ground every pixel counts as ink and
    // the line's own bounds cannot be read.
    platform::Bitmap alone = paint(*view);
    Rect lineInk = test::inkIn(alone, {0, 0, 400, 60});
    EXPECT_GE(lineInk.minX(), wordsFrame.minX() - 0.5) << "clipped to its frame";
    EXPECT_LE(lineInk.maxX(), wordsFrame.maxX() + 0.5);
    EXPECT_GT(lineInk.maxX(), wordsFrame.maxX() - 3) << "right-aligned";
    // The fade: opaque black at the left edge, clear at 28 points in.
    EXPECT_NEAR(test::pixelAt(alone, wordsFrame.minX() + 0.25, 12).alpha, 1, 8 / 255.0);
    EXPECT_NEAR(test::pixelAt(alone, wordsFrame.minX() + 14, 11).red, 0, 8 / 255.0);
    // 14 of 28 points is half the fade, so the ground's 0.5 becomes 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(test::pixelAt(canvas.bitmap, wordsFrame.minX() + 14, 11).red, 0.25, 12 / 255.0) << "half-way: 50 per cent black";
    EXPECT_EQ(test::maxAlpha(alone, {wordsFrame.minX() - 5, 10, 4.5, 30}), 0) << "nothing left of the frame";

    Rect fits = test::inkIn(paint(*pttView("short", "")), wordsFrame);
    // A fade would be nearly gone at 27 points, about 1/28 or 9 of 255, so the check is for
    // exactly zero.
    EXPECT_EQ(test::pixelAt(paint(*pttView("short", "")), wordsFrame.minX() + 27, 11).alpha, 0) << "no fade when it fits";
    EXPECT_LT(fits.maxX(), 100);
}

TEST(CompanionPtt, ButtonsAndTheirWashes) {
    struct Case {
        std::optional<std::string> pressed;
        double cancelAlpha;
        double sendRed;
    } cases[] = {
        {std::nullopt, 0.1, 245 / 255.0},
        {"cmp.ptt.x", 0.12 + 0.1 * 0.88, 245 / 255.0},
        {"cmp.ptt.send", 0.1, 245 / 255.0 * 0.88},
        {"cmp.ptt.words", 0.1, 245 / 255.0},
    };
    // Pressing the first button raises its alpha to 0.12 + 0.1 * 0.88 = 0.208. The send button is
    // opaque already, so there a press darkens its red from 0.96 to 0.85. The last case presses
    // the words, and neither button may change.
    for (const Case& c : cases) {
        // With no words and no ghost, any ink in the words' frame could only come from a wash.
        auto view = pttView("", "");
        view->controls["cmp.ptt.x"] = {300, 14, 32, 32};
        view->controls["cmp.ptt.send"] = {340, 14, 32, 32};
        view->cmpPressed = c.pressed;
        platform::Bitmap bitmap = paint(*view);
        EXPECT_NEAR(test::pixelAt(bitmap, 304, 30).alpha, c.cancelAlpha, 6 / 255.0) << c.pressed.value_or("-");
        EXPECT_NEAR(test::pixelAt(bitmap, 344, 30).red, c.sendRed, 8 / 255.0) << c.pressed.value_or("-");
        EXPECT_EQ(test::maxAlpha(bitmap, wordsFrame), 0) << "the words area never washes";
    }
}

TEST(CompanionPtt, BarsDrawWithoutAModel) {
    // Built without pttView, so the view has neither a model nor a frame for the words.
    auto view = test::companionView(400, 60);
    view->controls["wave"] = {20, 10, 120, 30};
    view->waveLevels = {0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9};
    platform::Bitmap bitmap = paint(*view);
    EXPECT_GT(test::maxAlpha(bitmap, {20, 10, 120, 30}), 200);
    EXPECT_EQ(test::maxAlpha(bitmap, {150, 0, 250, 60}), 0);
}

} // namespace
} // namespace notch
