#pragma once

namespace platform {

// A timing curve: a cubic Bézier from (0, 0) to (1, 1) through two control
// points, mapping the elapsed fraction of an animation to its progress.
struct TimingFunction {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    static TimingFunction linear() { return {0, 0, 1, 1}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The curve of animations that name none.
    static TimingFunction standard() { return {0.25, 0.1, 0.25, 1}; }
    static TimingFunction controlPoints(double x1, double y1, double x2, double y2) { return {x1, y1, x2, y2}; }

    // The progress at an elapsed fraction, which is clamped to 0...1.
    double progress(double fraction) const;

    bool operator==(const TimingFunction&) const = default;
};

} // namespace platform
