/*
 * Plays the expression score, whose cycle is an expression part of duration followed by a motion
 * part of legacyDuration. phase splits a time into these parts, value interpolates one channel,
 * and pose gathers the channels of one eye.
 */
#include "notch-surface/companion/VeskExpressionScore.h"

#include <algorithm>
#include <cmath>

namespace notch {

using namespace AssetJson;

VeskExpressionScore VeskExpressionScore::decode(const std::string& text) {
    platform::Json root = parseObject(text);
    VeskExpressionScore score;
    score.version = integerAt(root, "version", "");
    score.duration = durationAt(root, "duration", "");
    score.legacyDuration = durationAt(root, "legacyDuration", "");
    score.channels = tracks(member(root, "channels", ""), "channels");
    return score;
}

std::pair<double, std::optional<double>> VeskExpressionScore::phase(double t) const {
    if (!std::isfinite(t) || t < 0) t = 0;
    // With duration 4 and legacyDuration 6, t = 11 wraps to 1 and gives expression time 1, while t
    // = 15 wraps to 5 and gives motion time 1.
    double r = std::fmod(t, duration + legacyDuration);
    if (r < duration) return {0, r};
    return {r - duration, std::nullopt};
}

double VeskExpressionScore::value(const std::string& name, double t, double fallback) const {
    auto found = channels.find(name);
    if (found == channels.end() || found->second.empty()) return fallback;
    const auto& keys = found->second;
    if (t <= keys.front().time) return keys.front().value;
    // The search can start at the second key because t is already past the first, so lo - 1 is
    // always a valid key.
    auto lo = std::lower_bound(keys.begin() + 1, keys.end(), t, [](const Keyframe& key, double v) { return key.time < v; });
    if (lo == keys.end()) return keys.back().value;
    const Keyframe& a = *(lo - 1);
    const Keyframe& b = *lo;
    // Keys out of order can meet at one time: the later key's value stands.
    if (!(b.time > a.time)) return b.value;
    // Between keys (0, 0) and (2, 10), t = 0.5 gives 0 + 10 * 0.5 / 2 = 2.5.
    return a.value + (b.value - a.value) * (t - a.time) / (b.time - a.time);
}

std::map<std::string, double> VeskExpressionScore::pose(bool left, double t, const std::map<std::string, double>& neutral) const {
    std::map<std::string, double> result;
    const std::string prefix = left ? "left." : "right.";
    // The neutral pose decides which keys the result has; one without a channel of its own keeps
    // its neutral value.
    for (const auto& [key, rest] : neutral) result[key] = value(prefix + key, t, rest);
    return result;
}

} // namespace notch
