/*
 * Holds the numbers of the visual design in one place and declares the functions that turn some of
 * them into motion. Spring constants feed springStep as defaults, the heartbeat stops are
 * interpolated by heartbeat, and caretPeriod and hairlineGain shape the caret and rule alphas. The
 * sample tables give two spring curves as ready-made points from 0 to 1.
 */
#pragma once

#include "platform/gfx/Color.h"

#include <array>

namespace notch {

// Motion timings, spring curves, ink levels and text sizes of the current
// visual design. Lengths in points, times in seconds, alphas 0 to 1.
namespace V4 {

inline constexpr double springDuration = 0.42;
// The default stiffness and damping of springStep.
inline constexpr double springK = 366, springC = 24.7;
inline constexpr double settleK = 199, settleC = 22.3;
// Rises past the target to 1.072 at index 12, dips to 0.992 at index 20 and ends on exactly 1. The
// array size must match the number of values: a missing one would be filled with 0 and the curve
// would end at its start.
inline constexpr std::array<double, 25> springSamples{0,     0.043, 0.153, 0.302, 0.465, 0.62,  0.756, 0.867, 0.951,
                                                      1.011, 1.049, 1.068, 1.072, 1.065, 1.052, 1.036, 1.021, 1.008,
                                                      0.999, 0.994, 0.992, 0.993, 0.996, 0.998, 1.0};
// A calmer curve that passes the target by only 0.003 before it ends on 1.
inline constexpr std::array<double, 15> settleSamples{0,     0.062, 0.209, 0.394, 0.573, 0.722, 0.836, 0.915,
                                                      0.964, 0.99,  1.001, 1.003, 1.002, 1.0,   1.0};
inline constexpr double anticipationScale = 0.72, anticipationSec = 0.07;
inline constexpr double heartbeatPeriod = 1.8;

struct HeartbeatStop {
    double phase, scale, alpha;
};
// Phases must rise and the last must be 1, because heartbeat takes the first stop at or after its
// phase. The first and last stops share scale and alpha, so the loop closes without a jump.
inline constexpr std::array<HeartbeatStop, 6> heartbeatStops{
    {{0, 1, 0.35}, {0.1, 1.28, 0.95}, {0.2, 1.02, 0.5}, {0.3, 1.18, 0.8}, {0.44, 1, 0.38}, {1, 1, 0.35}}};

inline constexpr double rippleSec = 0.7, rippleDelaySec = 0.1;
inline constexpr double rippleToScale = 3.4, rippleWidth = 0.5, rippleAlpha = 0.9;
inline constexpr double blurRadius = 3;
inline constexpr double fadeOutSec = 0.16, fadeInSec = 0.24, fadeInDelaySec = 0.12;
inline constexpr double wordInSec = 0.3, wordStaggerSec = 0.1, wordRise = 4;
inline constexpr double caretPeriod = 1.15;
// caretAlpha spells this range out as 0.75 + 0.2, so a change here has to be made there too.
inline constexpr double caretMaxAlpha = 0.95, caretMinAlpha = 0.2;
inline constexpr double caretWidth = 1.5, caretHeight = 19;
inline constexpr double shimmerPeriod = 1.9, shimmerLow = 0.3, shimmerHigh = 0.95;
inline constexpr double condenseSec = 0.34;
inline constexpr double waveAttackLerp = 0.35, waveReleaseLerp = 0.06;
inline constexpr double dotSize = 5, dotIdleAlpha = 0.34;
// The scale and the diameter describe the same size: dotSize 5 times 5.6 is 28. Change the three
// together.
inline constexpr double dotSendScale = 5.6, dotSendDiameter = 28;
inline constexpr double dotArrowFadeSec = 0.16, dotArrowDelaySec = 0.14;
inline constexpr double dotReceiptScale = 1.2;
inline constexpr double inkFloor = 0.28, inkPrimary = 0.92, inkSecondary = 0.45, inkHint = 0.3;
// ruleAlpha multiplies its level by hairlineGain and caps the result at 1.
inline constexpr double hairline = 0.5, hairlineAlpha = 0.12, hairlineGain = 1.45;
inline constexpr double veskWash = 0.06;
inline constexpr double queuedAlpha = 0.45;
inline constexpr double inputSize = 14, hintSize = 11, hintLeading = 16;
inline constexpr double receiptSize = 13.5, receiptLeading = 19;
inline constexpr double timeSize = 12, workingSize = 13;
inline constexpr double receiptLeadMaxFrac = 0.42;
inline constexpr int receiptDetailMinChars = 24;
inline constexpr int receiptWrapRows = 2;
inline constexpr double reducedStaticWaveAmp = 0.42;

// Fill of the light user bubble (presence style 5) and the ink on it.
const platform::Color& bubbleFill();
const platform::Color& bubbleInk();

// Displacement and velocity go back into the next springStep call, so a motion can continue across
// frames.
struct SpringState {
    double x, v;
};
struct Pulse {
    double scale, alpha;
};

// Step response from 0 to 1 of a unit mass on a spring, starting at rest.
double springValue(double k, double c, double t);
// Advances displacement and velocity by dt in closed form.
SpringState springStep(double x, double v, double dt, double k = springK, double c = springC);
// Takes any finite phase and uses only its fractional part; one beat spans 0 to 1.
Pulse heartbeat(double phase);
double caretAlpha(double t);
double ruleAlpha(double level);

} // namespace V4
} // namespace notch
