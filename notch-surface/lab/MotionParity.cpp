/*
 * Samples the logo's pose at a list of times and writes the poses as one JSON array. fileText
 * takes the times from sampleTimes and passes each to record. The times are not sorted: each group
 * is appended after the one before, and the records follow that order.
 */
#include "notch-surface/lab/MotionParity.h"

#include "notch-surface/lab/LogoContactSheet.h"

#include <cmath>

namespace notch {

namespace {

constexpr double endSlack = 1e-9;

// start + i × step for i = 0, 1, … while the time stays within `end`.
void sweep(std::vector<double>& times, double start, double step, double end) {
    // Negated so that a NaN bound returns as well; a plain `<` would let it through.
    if (!(end + endSlack >= start)) return;
    // From 0 by 0.1 to 0.3, the bare division gives just under 3 and would lose the last step;
    // with the slack it floors to 3, for the times 0, 0.1, 0.2 and 0.3.
    const double count = std::floor((end + endSlack - start) / step);
    for (double i = 0; i <= count; ++i) {
        double t = start + i * step;
        // The product is rounded separately from the count, so each time is checked against the
        // end again.
        if (t <= end + endSlack) times.push_back(t);
    }
}

} // namespace

std::vector<double> MotionParity::sampleTimes(const VeskMotionAsset& logo) {
    std::vector<double> times;
    sweep(times, 0, sweepStep, 2 * logo.duration());
    for (double base : atlasSweepBases) {
        // Frame k falls k / fps after the base. Both sides are made double, since an integer
        // division would drop the fraction.
        for (std::int64_t k = 0; k < logo.atlas.frameCount; ++k) times.push_back(base + double(k) / double(logo.atlas.fps));
    }
    times.insert(times.end(), probeTimes.begin(), probeTimes.end());
    times.insert(times.end(), turnSeamTimes.begin(), turnSeamTimes.end());
    // An asset without an expression part simply ends its list with the seam times.
    if (logo.expression) sweep(times, expressionStart, 1 / expressionStepsPerSecond, logo.expression->duration);
    return times;
}

platform::Json MotionParity::record(const VeskMotionAsset& logo, double t) {
    const auto frame = logo.atlas.frameIndex(t, logo.score.pirouette.interval);
    // Looked up once and passed to the body and both contours, so the parts of a record describe
    // the same turning frame.
    const VeskPirouetteAtlas::Frame* spin = logo.spinAt(t);
    // When there is no transform for this time, a default one is recorded, so "body" has its four
    // numbers in each record.
    const VeskMotionAsset::BodyTransform body = logo.bodyTransform(t, spin).value_or(VeskMotionAsset::BodyTransform{});
    platform::Json line = {{"time", t}, {"frame", frame.value_or(-1)}};
    line["body"] = {{"x", body.x}, {"y", body.y}, {"scaleX", body.scaleX}, {"scaleY", body.scaleY}};
    line["left"] = pointPairs(logo.contour(true, t, spin));
    line["right"] = pointPairs(logo.contour(false, t, spin));
    return line;
}

std::optional<std::string> MotionParity::fileText(const VeskMotionAsset& logo) {
    platform::Json records = platform::Json::array();
    for (double t : sampleTimes(logo)) records.push_back(record(logo, t));
    return platform::writeJson(records, platform::KeyOrder::sorted);
}

} // namespace notch
