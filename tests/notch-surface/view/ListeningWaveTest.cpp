/*
 * Checks how microphone-style levels become the listening wave. waveEnvelope maps a level to an
 * amplitude, paintWaveBars draws levels as bars, and drawWave in the strings style keeps a
 * smoothed amplitude in waveAmp from one draw to the next. paintWaveBars asks a callback for each
 * bar's colour, and the tests record those calls to see which levels were used and in what order.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace notch {
namespace {

using platform::Color;
using platform::Rect;

TEST(ListeningWave, Envelope) {
    // Values that are not finite count as silence, so infinity gives 0 and not the ceiling of 0.92
    // that large finite levels reach.
    EXPECT_EQ(NotchView::waveEnvelope(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(NotchView::waveEnvelope(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(NotchView::waveEnvelope(-1), 0);
    EXPECT_DOUBLE_EQ(NotchView::waveEnvelope(1), 0.92);
    EXPECT_DOUBLE_EQ(NotchView::waveEnvelope(7), 0.92);
    EXPECT_NEAR(NotchView::waveEnvelope(0.5), 0.92 * std::pow(0.5, 0.8), 1e-12);
}

TEST(ListeningWave, BarsStandRightAlignedNewestLast) {
    test::Canvas canvas(30, 20);
    std::vector<double> asked;
    NotchView::paintWaveBars(canvas.context, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.9}, {0, 0, 30, 20}, false, 0, [&](double v) {
        asked.push_back(v);
        return Color::white();
    });
    // Five bars in 30 pt, the newest level first, at the right edge.
    EXPECT_EQ(asked, (std::vector<double>{0.9, 0.6, 0.5, 0.4, 0.3}));
    // The newest bar stands at maxX − 3, 3 wide; the one before it ends at maxX − 6.
    EXPECT_GT(canvas.bitmap.pixel(2 * 27, 20).alpha, 0.9);
    EXPECT_GT(canvas.bitmap.pixel(2 * 29 + 1, 20).alpha, 0.9);
    EXPECT_EQ(canvas.bitmap.pixel(2 * 26, 20).alpha, 0) << "the gap between bars";
    EXPECT_GT(canvas.bitmap.pixel(2 * 23, 20).alpha, 0.9);
}

TEST(ListeningWave, MissingOlderLevelsAreZeroAndBarsHaveAFloor) {
    test::Canvas canvas(30, 20);
    std::vector<double> asked;
    NotchView::paintWaveBars(canvas.context, {0.5}, {0, 0, 30, 20}, false, 0, [&](double v) {
        asked.push_back(v);
        return Color::white();
    });
    EXPECT_EQ(asked, (std::vector<double>{0.5, 0, 0, 0, 0}));
    // A silent bar is 2.5 pt tall, centred: y 8.75…11.25.
    EXPECT_GT(canvas.bitmap.pixel(2 * 4, 2 * 10).alpha, 0.9);
    EXPECT_EQ(canvas.bitmap.pixel(2 * 4, 2 * 8).alpha, 0);
}

TEST(ListeningWave, ReducedMotionShowsTheRestingArch) {
    test::Canvas canvas(30, 20);
    std::vector<double> asked;
    NotchView::paintWaveBars(canvas.context, {}, {0, 0, 30, 20}, true, 5, [&](double v) {
        asked.push_back(v);
        return Color::white();
    });
    ASSERT_EQ(asked.size(), 5u);
    // No levels are passed: the heights come from a fixed arch, lowest at both ends and highest in
    // the middle.
    EXPECT_NEAR(asked[0], 0.367, 1e-9);
    EXPECT_NEAR(asked[4], 0.367, 1e-9);
    EXPECT_NEAR(asked[2], 0.64, 1e-9);

    std::vector<double> one;
    NotchView::paintWaveBars(canvas.context, {}, {0, 0, 4, 20}, true, 0, [&](double v) {
        one.push_back(v);
        return Color::white();
    });
    EXPECT_EQ(one.size(), 1u) << "at least one bar";
}

TEST(ListeningWave, StringsSmoothTheirAmplitude) {
    test::Canvas canvas(100, 30);
    NotchView view;
    // A fixed clock and phase base keep the drawing independent of real time.
    view.mediaNow = [] { return 1.0; };
    view.wavePhaseBase = 0;
    view.tokens.listeningStyle = "strings";
    view.waveLevels = {1.0};
    view.drawWave(canvas.context, {0, 0, 100, 30}, false);
    // Level 1 has envelope 0.92, and half the way there from 0 is 0.46. The next draw aims at 0
    // and loses 8 % of that, leaving 0.4232.
    EXPECT_NEAR(view.waveAmp, 0.46, 1e-9) << "rising takes half the difference";
    view.waveLevels = {0.0};
    view.drawWave(canvas.context, {0, 0, 100, 30}, false);
    EXPECT_NEAR(view.waveAmp, 0.46 * 0.92, 1e-9) << "falling takes 8 %";
    view.tokens.reducedMotion = true;
    view.drawWave(canvas.context, {0, 0, 100, 30}, false);
    // Reduced motion sets the amplitude directly, without smoothing from the previous value.
    EXPECT_DOUBLE_EQ(view.waveAmp, 0.42);
    view.waveAmp = 0.3;
    view.drawWave(canvas.context, {0, 0, 6, 30}, false);
    EXPECT_EQ(view.waveAmp, 0.3) << "a strip 6 pt wide draws nothing and keeps the amplitude";
    EXPECT_FALSE(test::isClear(canvas.bitmap));
}

} // namespace
} // namespace notch
