#pragma once

#include "notch-surface/companion/AssetJson.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace notch {

// The optional expression score ("vesk-expression.json"): free channels played,
// linearly interpolated, before each motion cycle.
struct VeskExpressionScore {
    using Keyframe = AssetJson::Keyframe;

    std::int64_t version = 0;
    double duration = 0;
    double legacyDuration = 0;
    std::map<std::string, std::vector<Keyframe>> channels;

    // The score of a file's text; throws an AssetJson::Fault when a key is
    // missing or mistyped or a keyframe holds fewer than two numbers.
    static VeskExpressionScore decode(const std::string& text);

    // (motion score time, expression time): the expression time is set while the
    // expression part plays, and the motion time is then 0.
    std::pair<double, std::optional<double>> phase(double t) const;
    double value(const std::string& name, double t, double fallback = 0) const;
    std::map<std::string, double> pose(bool left, double t, const std::map<std::string, double>& neutral) const;
};

} // namespace notch
