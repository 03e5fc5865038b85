// The "v4" family: the default working glyph, the one shape spring against its
// canonical curve and its exact solution, the heartbeat's rhythm and the
// listening wave's dynamics.
#include "notch-surface/selfcheck/Probes.h"
#include "notch-surface/selfcheck/Sections.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/SpringStep.h"
#include "notch-surface/wire/V4.h"
#include "notch-surface/wire/WorkingGlyph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace notch::selfcheck {

namespace {

// Tests the shape spring, the heartbeat, the caret and the listening wave by numbers alone and
// records results and measurements on the frame. The spring is examined three ways: the sample
// table against the closed form, the production stepper against both, and fixed end values after a
// known number of steps. Spring states hold the offset from the target, so a run starts at -1 and
// the drawn value is 1 + x. The wave is judged by feeding made-up levels through
// `NotchView::waveEnvelope`. This constant is the time in seconds by which the curve counts as
// home.
constexpr double springHome = 0.42;
// The looser bound is for comparison with the sample table, which only approximates the curve. The
// stepper is held to the closed form within `exactTolerance`, which leaves room for rounding and
// little else.
constexpr double fitTolerance = 0.025;
constexpr double exactTolerance = 1e-9;

// The most the canonical curve may differ from the exact one at its sample times.
struct CanonFit {
    double worst = 0;
    // Index into `V4::springSamples`; it stays 0 when no sample differs.
    int worstSample = 0;
};

// The samples are taken as evenly spaced with both ends included, so 43 of them would lie 0.01 s
// apart. At least two are needed, since one would divide zero by zero.
CanonFit canonFit() {
    CanonFit fit;
    const auto& samples = V4::springSamples;
    const int n = static_cast<int>(samples.size());
    for (int i = 0; i < n; ++i) {
        // The product with `springHome` comes first and makes the division a floating one; `i / (n
        // - 1)` on its own would be integer division and give 0 until the last sample.
        const double error = std::fabs(exactSpring(springHome * i / (n - 1)) - samples[i]);
        if (error > fit.worst) {
            fit.worst = error;
            fit.worstSample = i;
        }
    }
    return fit;
}

// Scans in 5 ms steps, so the result can fall slightly below the true peak but never above it.
double exactPeak() {
    double peak = 0;
    for (int i = 0; 0.005 * i <= springHome; ++i) peak = std::max(peak, exactSpring(0.005 * i));
    return peak;
}

// Seven uneven steps from 1/240 to 1/30 s are repeated to 60, about 0.77 s in total, which runs
// well past `springHome`.
std::vector<double> raggedClock() {
    const double pattern[] = {1.0 / 120, 1.0 / 120, 1.0 / 60, 1.0 / 90, 1.0 / 120, 1.0 / 30, 1.0 / 240};
    std::vector<double> steps;
    for (int i = 0; i < 60; ++i) steps.push_back(pattern[i % 7]);
    return steps;
}

// 24 production steps of 1/120 s land on the closed form at 0.2 s.
bool stepsCompose() {
    // Position and velocity are both fed back into the next step, so an error in either would
    // build up over the 24 steps. At 0.2 s the drawn value is about 1.067, already past the target
    // and still rising.
    V4::SpringState state{-1, 0};
    for (int i = 0; i < 24; ++i) state = V4::springStep(state.x, state.v, 1.0 / 120);
    return std::fabs(state.x - 0.06699480742581049) < 1e-9 && std::fabs(state.v - 0.46119126595532134) < 1e-7;
}

// A critically damped and an over-damped pair (natural frequency 10) never
// overshoot and come home.
bool criticalAndOverDampedComeHome() {
    // Damping is critical at twice the root of the stiffness: 2 * 10 = 20 for the first pair,
    // while 40 lies well above it.
    const CompanionMotion::Curve criticalCurve{100, 20};
    const CompanionMotion::Curve overCurve{100, 40};
    SpringMotion a{-1, 0}, b{-1, 0};
    bool overshot = false;
    for (int i = 0; i < 240; ++i) {
        a = springStep(a, 1.0 / 120, criticalCurve);
        b = springStep(b, 1.0 / 120, overCurve);
        overshot = overshot || 1 + a.x > 1.000000001 || 1 + b.x > 1.000000001;
    }
    // A NaN never compares greater, so it would leave `overshot` false; these closing tests reject
    // it. The slower over-damped pair gets the wider bound after its 2 s.
    return std::isfinite(a.x) && std::isfinite(b.x) && !overshot && std::fabs(a.x) < 0.01 && std::fabs(b.x) < 0.2;
}

std::vector<double> heartbeatPhases() {
    std::vector<double> phases;
    for (int i = 0; i < 100; ++i) phases.push_back(i / 100.0);
    return phases;
}

// The caret's alpha swings between its two levels and repeats with its period.
bool caretBreathes() {
    double low = std::numeric_limits<double>::max(), high = 0;
    bool periodic = true;
    // 230 samples at 115 to the period cover two full periods.
    for (int i = 0; i < 230; ++i) {
        const double t = i * V4::caretPeriod / 115;
        const double alpha = V4::caretAlpha(t);
        low = std::min(low, alpha);
        high = std::max(high, alpha);
        periodic = periodic && std::fabs(alpha - V4::caretAlpha(t + V4::caretPeriod)) < 1e-9;
    }
    // The sampling can miss the exact extremes, hence the 0.01. The last condition keeps the two
    // levels themselves apart, which matching the constants would not prove.
    return periodic && std::fabs(low - V4::caretMinAlpha) < 0.01 && std::fabs(high - V4::caretMaxAlpha) < 0.01 &&
           high - low > 0.5;
}

std::vector<double> listeningLevels() {
    std::vector<double> levels;
    for (int i = 0; i < 64; ++i) {
        double level = std::fabs(std::sin(0.55 * i)) * (0.45 + 0.45 * std::fabs(std::sin(0.13 * i)));
        if (i % 17 <= 2) level *= 0.06;
        levels.push_back(std::clamp(level, 0.02, 1.0));
    }
    return levels;
}

// Standard deviation divided by the mean: {1, 3} has mean 2 and deviation 1, giving 0.5.
double variation(const std::vector<double>& values) {
    double mean = 0;
    for (double v : values) mean += v;
    mean /= static_cast<double>(values.size());
    // Written as a negation so that the NaN mean of an empty list also returns 0.
    if (!(mean > 0)) return 0;
    double spread = 0;
    for (double v : values) spread += (v - mean) * (v - mean);
    return std::sqrt(spread / static_cast<double>(values.size())) / mean;
}

// Every level draws below full height; a loud or broken level never fills the bar.
bool waveKeepsHeadroom() {
    for (double level : {0.0, 0.5, 1.0, 1.5, 100.0})
        if (!(NotchView::waveEnvelope(level) <= 0.92 + 1e-12)) return false;
    return NotchView::waveEnvelope(1) < 1;
}

// Louder never draws lower, and what is not a level draws nothing.
bool waveIsMonotonicAndSafe() {
    double previous = -1;
    // Equal neighbours are allowed, and starting `previous` at -1 lets the first height pass the
    // ordering test.
    for (int i = 0; i <= 200; ++i) {
        const double height = NotchView::waveEnvelope(i / 200.0);
        if (!std::isfinite(height) || height < previous || height < 0) return false;
        previous = height;
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (double odd : {std::nan(""), inf, -inf, -3.0})
        if (NotchView::waveEnvelope(odd) != 0) return false;
    return true;
}

} // namespace

void v4MarkIsDefault(Frame& frame) {
    // The token default, the head of the list and the named glyph have to agree, so changing one
    // of them alone fails.
    const bool markFirst = Tokens().workingGlyph == allWorkingGlyphs.front() && allWorkingGlyphs.front() == WorkingGlyph::corvane;
    frame.check("v4.mark-is-default-heartbeat-is-neo",
                markFirst && workingGlyphFrom(platform::Json()) != WorkingGlyph::heartbeat);
}

void v4SpringChecks(Frame& frame) {
    const CanonFit fit = canonFit();
    frame.check("v4.spring-fit", fit.worst < fitTolerance);
    frame.note("v4.spring-fit",
               {{"worstErr", rounded(fit.worst, 4)}, {"worstSample", fit.worstSample}, {"k", V4::springK}, {"c", V4::springC}});
    const double peak = exactPeak();
    frame.check("v4.spring-overshoots-like-the-canon", peak > 1.05 && peak < 1.09);
    // The table must end on exactly 1, whereas the spring itself only approaches it and is allowed
    // 1% at that moment.
    frame.check("v4.spring-is-home-at-420ms", V4::springDuration == springHome && V4::springSamples.back() == 1.0 &&
                                                  std::fabs(V4::springValue(V4::springK, V4::springC, springHome) - 1) < 0.01);

    // Both even clocks run for 0.6 s: 36 / 60 and 72 / 120.
    const SpringFit a = stepped(std::vector<double>(36, 1.0 / 60));
    const SpringFit b = stepped(std::vector<double>(72, 1.0 / 120));
    const SpringFit c = stepped(raggedClock());
    frame.note("v4.spring-live", {{"fit60", rounded(a.canonicalDeviation, 4)},
                                  {"fit120", rounded(b.canonicalDeviation, 4)},
                                  {"peak60", rounded(a.peak, 4)},
                                  {"peak120", rounded(b.peak, 4)},
                                  {"raggedOffCurve", c.exactDeviation}});
    frame.check("v4.spring-fit-at-60hz-with-the-production-stepper",
                a.canonicalDeviation < fitTolerance && a.exactDeviation < exactTolerance);
    frame.check("v4.spring-fit-at-120hz-with-the-production-stepper",
                b.exactDeviation < exactTolerance && b.canonicalDeviation < fitTolerance);
    frame.check("v4.spring-on-an-irregular-clock-stays-on-the-curve", c.exactDeviation < exactTolerance);
    // Coarser frames can step over the top of the curve, so 60 Hz has the lower floor. The ceiling
    // is the same for both.
    frame.check("v4.the-live-overshoot-is-the-certified-overshoot",
                a.peak > 1.068 && a.peak < 1.0704 && b.peak > 1.0695 && b.peak < 1.0704);
    frame.check("v4.spring-steps-compose-exactly", stepsCompose());
    frame.check("v4.spring-step-covers-critical-and-over-damped-pairs", criticalAndOverDampedComeHome());

    auto scale = [](double phase) { return V4::heartbeat(phase).scale; };
    // Phases 0.1 and 0.3 are the two beats, the first one larger, with a dip at 0.2 between them
    // and rest by 0.7.
    frame.check("v4.heartbeat-is-lub-dub-rest", scale(0.1) > scale(0.2) && scale(0.3) > scale(0.2) && scale(0.1) > scale(0.3) &&
                                                    std::fabs(scale(0.7) - 1) < 0.001);
    double largestScale = 0, smallestAlpha = std::numeric_limits<double>::max();
    for (double phase : heartbeatPhases()) {
        const V4::Pulse pulse = V4::heartbeat(phase);
        largestScale = std::max(largestScale, pulse.scale);
        smallestAlpha = std::min(smallestAlpha, pulse.alpha);
    }
    frame.check("v4.heartbeat-amplitude-is-subtle", largestScale <= 1.281 && smallestAlpha >= 0.34);
    frame.check("v4.heartbeat-never-vanishes", smallestAlpha > 0);
    frame.check("v4.caret-breathes", caretBreathes());
}

// Variation is measured on the drawn heights, not on the levels, so an envelope that flattened
// them too far would fail.
void v4WaveChecks(Frame& frame) {
    std::vector<double> heights;
    for (double level : listeningLevels()) heights.push_back(NotchView::waveEnvelope(level));
    const double cv = variation(heights);
    frame.check("v4.wave-has-dynamics", cv > 0.5);
    frame.note("v4.wave", {{"cv", rounded(cv, 3)}, {"islandAudit", 0.09}});
    frame.check("v4.wave-keeps-headroom", waveKeepsHeadroom());
    frame.check("v4.wave-is-monotonic-and-safe", waveIsMonotonicAndSafe());
}

} // namespace notch::selfcheck
