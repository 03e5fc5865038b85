/*
 * Decodes a motion score from JSON text and evaluates it as eye poses and eye outlines at a given
 * time. Decoding runs through small readers that call fail on unusable values, so the evaluators
 * can divide by durations and index the clips without checking again. For an outline, contour
 * takes a ready expression pose or asks pose for one; pose finds the playing clip through phase
 * and samples its channels with track, which eases between two keys through progress. The
 * evaluators change no stored state, so their results depend on the score and their arguments
 * alone.
 */
#include "notch-surface/companion/VeskMotionScore.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace notch {
namespace {

using platform::Json;
using namespace AssetJson;

constexpr double twoPi = 2 * std::numbers::pi;

// Builds the dotted names that fault messages use, such as "motions[2].timing.pair".
std::string at(const std::string& where, const std::string& key) { return where + "." + key; }

// An absent key and a null both give none, leaving the default to whoever reads the field; a value
// that is present still has to pass number.
std::optional<double> optionalNumber(const Json& holder, const char* key, const std::string& where) {
    auto found = holder.find(key);
    if (found == holder.end() || found->is_null()) return std::nullopt;
    return number(*found, at(where, key));
}

std::optional<int> optionalShape(const Json& holder, const char* key, const std::string& where) {
    auto found = holder.find(key);
    if (found == holder.end() || found->is_null()) return std::nullopt;
    // The clamp limits lie just outside the accepted beta shapes, so a wild value still fails the
    // range check: 1000 becomes 257, above betaShapeMax, and -5 becomes -1, below both lower
    // bounds.
    std::int64_t v = integer(*found, at(where, key));
    // Held within int range here; the beta check below bounds it further.
    return static_cast<int>(std::clamp<std::int64_t>(v, -1, VeskMotionScore::betaShapeMax + 1));
}

VeskMotionScore::TimingProfile profileOf(const Json& value, const std::string& where) {
    const Json& holder = object(value, where);
    VeskMotionScore::TimingProfile profile;
    profile.kind = string(member(holder, "kind", where), at(where, "kind"));
    profile.a = optionalShape(holder, "a", where);
    profile.b = optionalShape(holder, "b", where);
    profile.wait = optionalNumber(holder, "wait", where);
    profile.attack = optionalNumber(holder, "attack", where);
    profile.release = optionalNumber(holder, "release", where);
    // A kind other than "beta" is checked as an attack and release curve, the same split that
    // progress makes.
    if (profile.kind == "beta") {
        // Shape a may be 0 but b may not. With a at 0, beta yields 1 as soon as x is above 0,
        // which makes the move a step.
        int a = profile.a.value_or(3), b = profile.b.value_or(3);
        if (a < 0 || a > VeskMotionScore::betaShapeMax || b < VeskMotionScore::betaShapeMin || b > VeskMotionScore::betaShapeMax)
            fail("\"" + where + "\" has a beta shape out of range");
        double w = profile.wait.value_or(0);
        // A wait of exactly 1 is refused because progress divides by 1 - wait.
        if (w < 0 || w >= 1) fail("\"" + at(where, "wait") + "\" is not within 0 to 1");
    } else {
        double l = profile.attack.value_or(0), o = profile.release.value_or(0);
        // Keeping the sum below 2 keeps 1 - (l + o) / 2, the divisor in progress, above zero.
        if (l < 0 || o < 0 || l + o >= 2) fail("\"" + where + "\" has an attack or release out of range");
    }
    return profile;
}

// Entry i of a channel's list shapes the move from key i to key i + 1 of the track with the same
// name. The list length is not compared with the track here; track falls back to ease where an
// entry is missing.
VeskMotionScore::Timings timingsOf(const Json& value, const std::string& where) {
    VeskMotionScore::Timings result;
    for (const auto& [name, list] : object(value, where).items()) {
        std::string here = at(where, name);
        std::vector<VeskMotionScore::TimingProfile> profiles;
        const Json& items = array(list, here);
        for (std::size_t i = 0; i < items.size(); ++i)
            profiles.push_back(profileOf(items[i], here + "[" + std::to_string(i) + "]"));
        result[name] = std::move(profiles);
    }
    return result;
}

// Borrows the keyframe reader for plain number pairs: the time slot becomes x and the value slot
// y. Whatever keyframes demands of a track therefore applies to the perimeter and the rig outline
// too.
std::vector<platform::Point> pointsOf(const Json& value, const std::string& where) {
    std::vector<platform::Point> points;
    for (const Keyframe& key : keyframes(value, where)) points.push_back({key.time, key.value});
    return points;
}

VeskMotionScore::Eye eyeOf(const Json& value) {
    const std::string where = "eye";
    object(value, where);
    VeskMotionScore::Eye eye;
    // Both sizes must be above zero because contour divides by half of each.
    eye.width = positiveAt(value, "width", where);
    eye.height = positiveAt(value, "height", where);
    eye.centerX = numberAt(value, "centerX", where);
    eye.centerY = numberAt(value, "centerY", where);
    // These names decide which channels pose samples from a clip's left and right tracks, apart
    // from dx and dy. A channel missing from a pose reads as 0 in contour, width and height
    // included.
    for (const auto& [name, v] : object(member(value, "defaults", where), "eye.defaults").items())
        eye.defaults[name] = number(v, "eye.defaults." + name);
    eye.perimeter = pointsOf(member(value, "perimeter", where), "eye.perimeter");
    if (eye.perimeter.empty()) fail("\"eye.perimeter\" is empty");
    return eye;
}

// Tracks under pair act on both eyes together, those under left and right on one eye. The timing
// object repeats the same three groups, so a track and its profiles are found by the same name.
VeskMotionScore::Clip clipOf(const Json& value, const std::string& where) {
    object(value, where);
    VeskMotionScore::Clip clip;
    clip.id = string(member(value, "id", where), at(where, "id"));
    clip.duration = durationAt(value, "duration", where);
    clip.pair = tracks(member(value, "pair", where), at(where, "pair"));
    clip.left = tracks(member(value, "left", where), at(where, "left"));
    clip.right = tracks(member(value, "right", where), at(where, "right"));
    std::string timing = at(where, "timing");
    const Json& t = object(member(value, "timing", where), timing);
    clip.timing.pair = timingsOf(member(t, "pair", timing), at(timing, "pair"));
    clip.timing.left = timingsOf(member(t, "left", timing), at(timing, "left"));
    clip.timing.right = timingsOf(member(t, "right", timing), at(timing, "right"));
    return clip;
}

// Returns a pointer into the map, or null when the key is absent. The null can go straight to
// track, which accepts it for both its keys and its timing.
template <typename Map>
auto findIn(const Map& map, const std::string& key) -> decltype(&map.begin()->second) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

double valueOr(const VeskMotionScore::Pose& pose, const std::string& key, double fallback) {
    auto found = pose.find(key);
    return found == pose.end() ? fallback : found->second;
}

} // namespace

VeskMotionScore VeskMotionScore::decode(const std::string& text) {
    Json root = parseObject(text);
    VeskMotionScore score;
    score.version = integerAt(root, "version", "");
    score.duration = durationAt(root, "duration", "");
    score.worldToView = numberAt(root, "worldToView", "");
    score.eye = eyeOf(member(root, "eye", ""));
    const Json& motions = array(member(root, "motions", ""), "motions");
    for (std::size_t i = 0; i < motions.size(); ++i)
        score.motions.push_back(clipOf(motions[i], "motions[" + std::to_string(i) + "]"));
    // At least one clip is needed because phase answers index 0 even for an empty list, and pose
    // uses that index unchecked.
    if (score.motions.empty()) fail("\"motions\" is empty");
    // Each clip is a column of the face sheet.
    if (score.motions.size() > maxClips) fail("\"motions\" holds more than " + std::to_string(maxClips) + " clips");
    const Json& rig = object(member(root, "rig", ""), "rig");
    score.rig.depth = numberAt(rig, "depth", "rig");
    for (const platform::Point& p : pointsOf(member(rig, "outline", "rig"), "rig.outline"))
        score.rig.outline.emplace_back(p.x, p.y);
    // Without an outline radius returns 0, and contour divides by that radius.
    if (score.rig.outline.empty()) fail("\"rig.outline\" is empty");
    const Json& pirouette = object(member(root, "pirouette", ""), "pirouette");
    score.pirouette.interval = durationAt(pirouette, "interval", "pirouette");
    score.pirouette.duration = durationAt(pirouette, "duration", "pirouette");
    return score;
}

// A quintic step whose slope and curvature are zero at both ends, so neighbouring moves join
// without a jerk; 0.25 gives about 0.1035 and 0.5 gives 0.5. NaN would pass through the clamp, so
// it is caught first and counts as a finished move.
double VeskMotionScore::ease(double x) {
    if (std::isnan(x)) return 1;
    x = std::clamp(x, 0.0, 1.0);
    return x * x * x * (x * (6 * x - 15) + 10);
}

// The regularized incomplete beta function for whole-number shapes, summed as a binomial tail: the
// chance of at least a successes in a + b - 1 trials. For x = 0.25 and shapes 3 and 3 the terms
// are 0.0879, 0.0146 and 0.0010, about 0.1035 in total, the same curve as ease.
double VeskMotionScore::beta(double x, int a, int b) {
    if (std::isnan(x)) return 1;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // Mirrors the upper half onto the lower one with the shapes swapped. The mirrored x is below
    // 0.5, so this recurses once at most.
    if (x > 0.5) return 1 - beta(1 - x, b, a);
    int n = a + b - 1;
    double coefficient = 1;
    // Builds the binomial coefficient C(n, a) by alternate multiplying and dividing. With both
    // shapes at 256 it reaches roughly 10^152, which a double still holds.
    for (int i = 0; i < a; ++i) coefficient *= static_cast<double>(n - i) / (i + 1);
    double sum = 0;
    for (int k = a; k <= n; ++k) {
        sum += coefficient * std::pow(x, k) * std::pow(1 - x, n - k);
        // Steps C(n, k) on to C(n, k + 1) without computing it afresh.
        coefficient *= static_cast<double>(n - k) / (k + 1);
    }
    return std::clamp(sum, 0.0, 1.0);
}

double VeskMotionScore::progress(double x, const TimingProfile* profile) {
    if (!profile) return ease(x);
    if (profile->kind == "beta") {
        double w = profile->wait.value_or(0);
        // The value stays at 0 until x passes the wait, and the curve is squeezed into the rest:
        // with a wait of 0.2, x = 0.6 becomes 0.4 / 0.8 = 0.5.
        return beta((x - w) / (1 - w), profile->a.value_or(3), profile->b.value_or(3));
    }
    // Speeds up over l, runs at constant speed, then slows down over o. At u = 1 rise has value
    // 0.5 and slope 1, so the pieces meet without a break: with l = o = 0.2, whole is 0.8 and both
    // formulas give 0.125 at x = 0.2. A zero l or o is never divided by, since x lies within 0 to
    // 1.
    double l = profile->attack.value_or(0), o = profile->release.value_or(0);
    double whole = 1 - (l + o) / 2;
    auto rise = [](double u) { return (u * u - 3 * u + 2.5) * u * u * u * u; };
    if (x < l) return rise(x / l) * l / whole;
    if (x > 1 - o) return 1 - rise((1 - x) / o) * o / whole;
    return (x - l / 2) / whole;
}

// Holds the first value before the first key and the last value after the last one; fallback is
// used only when there are no keys.
double VeskMotionScore::track(const Track* keys, double t, double fallback, const std::vector<TimingProfile>* timing) {
    if (!keys || keys->empty()) return fallback;
    const Track& k = *keys;
    if (t <= k.front().time) return k.front().value;
    // Stops at the first segment that ends at or after t. If two keys share a time, the earlier
    // one's value therefore applies at that exact instant and the later one's just after it.
    std::size_t i = 0;
    while (i + 1 < k.size() && !(t <= k[i + 1].time)) ++i;
    if (i + 1 >= k.size()) return k.back().value;
    if (t == k[i].time) return k[i].value;
    if (k[i].value == k[i + 1].value) return k[i].value;
    // The search leaves key i before t and key i + 1 at or after it, so the span is above zero.
    double span = k[i + 1].time - k[i].time;
    double u = std::clamp((t - k[i].time) / span, 0.0, 1.0);
    const TimingProfile* profile = timing && timing->size() > i ? &(*timing)[i] : nullptr;
    return k[i].value + (k[i + 1].value - k[i].value) * progress(u, profile);
}

// The double fmod brings negative times into the cycle: with a duration of 10, t = -1 becomes 9.
// The last clip takes all the time left over: with clips of 3 and 4 in that cycle, 9 gives clip 1
// at local time 6, past its end, and pose then answers with the neutral pose.
std::pair<std::size_t, double> VeskMotionScore::phase(double t) const {
    if (!std::isfinite(t)) t = 0;
    double local = std::fmod(std::fmod(t, duration) + duration, duration);
    if (motions.size() < 2) return {0, local};
    std::size_t index = 0;
    while (index + 1 < motions.size() && local >= motions[index].duration) {
        local -= motions[index].duration;
        ++index;
    }
    return {index, local};
}

// The rest pose. Its x and y come from the eye's centre and replace any defaults of those names;
// the left eye sits at negative x.
VeskMotionScore::Pose VeskMotionScore::neutral(bool left) const {
    Pose pose(eye.defaults.begin(), eye.defaults.end());
    pose["x"] = left ? -eye.centerX : eye.centerX;
    pose["y"] = eye.centerY;
    return pose;
}

VeskMotionScore::Pose VeskMotionScore::pose(bool left, double t) const {
    // Plain names rather than a structured binding: the lambda below captures the
    // local time, which older compilers refuse for a binding.
    const auto clipPhase = phase(t);
    const Clip& clip = motions[clipPhase.first];
    const double local = clipPhase.second;
    // Both ends of a clip give the neutral pose whatever its tracks hold, so consecutive clips
    // meet at rest.
    if (local <= 0 || local >= clip.duration) return neutral(left);
    const auto& tracks = left ? clip.left : clip.right;
    const auto& timings = left ? clip.timing.left : clip.timing.right;
    Pose pose = neutral(left);
    for (const auto& [name, fallback] : eye.defaults)
        pose[name] = track(findIn(tracks, name), local, fallback, findIn(timings, name));
    auto pair = [&](const std::string& name, double fallback) {
        return track(findIn(clip.pair, name), local, fallback, findIn(clip.timing.pair, name));
    };
    double side = left ? -eye.centerX : eye.centerX;
    // The gap scales each eye's distance from the middle, while the pair's x shifts both the same
    // way. With centerX 40, gap 1.1 and a shift of 5, the left eye lands at -39 and the right at
    // 49.
    pose["x"] = track(findIn(tracks, "dx"), local, 0, findIn(timings, "dx")) + side * pair("gap", 1) + pair("x", 0);
    pose["y"] = track(findIn(tracks, "dy"), local, 0, findIn(timings, "dy")) + eye.centerY + pair("y", 0);
    double po = pair("open", 1);
    pose["open"] = valueOr(pose, "open", 1) * po;
    // Closing the pair flattens the arch in proportion; opening beyond 1 does not exaggerate it.
    pose["arch"] = std::min(po, 1.0) * valueOr(pose, "arch", 0);

    // Finds the stretch where the pinch track is non-zero, to fade pinchY in before it and out
    // after it. The track must have a zero key on both sides of that stretch; otherwise pinchY
    // stays as sampled.
    const Track* pinch = findIn(tracks, "pinch");
    if (!pinch || !findIn(tracks, "pinchY")) return pose;
    const Track& K = *pinch;
    auto first = std::find_if(K.begin(), K.end(), [](const Keyframe& key) { return key.value != 0; });
    if (first == K.end() || first == K.begin()) return pose;
    auto last = std::find_if(K.rbegin(), K.rend(), [](const Keyframe& key) { return key.value != 0; });
    std::size_t j = static_cast<std::size_t>(first - K.begin());
    std::size_t k = K.size() - 1 - static_cast<std::size_t>(last - K.rbegin());
    if (k + 1 >= K.size()) return pose;
    // P is the last zero key before the pinch and R the first one after it. With zero keys at 0, 1
    // and 3, a pinch key at 2 and a clip of 4, P is 1 and R is 3, so pinchY is at half strength at
    // 0.5 and at 3.5. Both ramps run while the pinch is zero.
    double P = K[j - 1].time, R = K[k + 1].time, Q = clip.duration;
    double U = P > 0 ? ease(local / P) : 1;
    double V = Q > R ? 1 - ease((local - R) / (Q - R)) : 1;
    pose["pinchY"] = V * U * valueOr(pose, "pinchY", 0);
    return pose;
}

// Interpolates linearly between the two outline entries around the angle. The binary search relies
// on entries sorted by angle within one turn from 0.
double VeskMotionScore::radius(double angle) const {
    const auto& outline = rig.outline;
    std::size_t count = outline.size();
    if (count == 0) return 0;
    double a = std::fmod(angle + twoPi, twoPi);
    auto found = std::lower_bound(outline.begin(), outline.end(), a,
                                  [](const std::pair<double, double>& entry, double value) { return entry.first < value; });
    std::size_t lo = static_cast<std::size_t>(found - outline.begin());
    auto previous = outline[(lo + count - 1) % count];
    auto next = outline[lo % count];
    // Moves one neighbour by a full turn when the angle falls across the seam. With a last entry
    // at 6.2 and a first at 0.1, the angle 0.05 lies between -0.083 and 0.1.
    if (lo == 0) previous.first -= twoPi;
    if (lo == count) next.first += twoPi;
    return previous.second + (a - previous.first) * (next.second - previous.second) / std::max(next.first - previous.first, 1e-8);
}

// Shapes the outline around the eye's own origin, rounds it, tilts and places it, then turns it
// with the body and maps it to the view. With an expression pose given, t is not used.
std::vector<platform::Point> VeskMotionScore::contour(bool left, double t, const VeskPirouetteAtlas::Frame* spin,
                                                      const Pose* expression, double roundness) const {
    Pose pose = expression ? *expression : this->pose(left, t);
    if (spin) {
        for (const auto& [key, rest] : neutral(left)) {
            double e = valueOr(pose, key, rest);
            // A faceBlend of 0 keeps the pose and 1 replaces it with the rest pose.
            pose[key] = e + (rest - e) * spin->faceBlend;
        }
        // Applied after the blend, so an eyeOpen of 0 still shuts the eye when the face is fully
        // at rest.
        pose["open"] = spin->eyeOpen * valueOr(pose, "open", 1);
    }
    auto read = [&](const char* key) { return valueOr(pose, key, 0); };
    double x = read("x"), y = read("y"), width = read("width"), height = read("height"), open = read("open");
    double bend = 0.125 * read("bend"), curl = 0.15 * read("curl"), lowerCurl = 0.15 * read("lowerCurl");
    double sCurve = 0.09 * read("sCurve"), arch = 0.16 * read("arch"), taper = 0.26 * read("taper");
    double pinch = 0.47 * read("pinch"), pinchY = read("pinchY"), angle = read("angle");

    double hx = eye.width / 2, hy = eye.height / 2;
    // Fully open leaves the height unscaled and unshifted. At open = 0, 4.5% of the height remains
    // and the eye sits 0.065 lower.
    double k1 = 0.955 * open + 0.045, k2 = (1 - open) * 0.065;
    std::vector<platform::Point> points;
    points.reserve(eye.perimeter.size());
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (const platform::Point& p : eye.perimeter) {
        double v = p.y / hy;
        // The narrowing follows a bell curve centred on pinchY: a full pinch leaves 53% of the
        // width there, and the effect drops to about 37% of its strength 0.42 away.
        double band = (v - pinchY) / 0.42;
        double g = std::exp(-band * band);
        double top = (v + 1) / 2, bottom = (1 - v) / 2;
        // Cubing confines each curl to its own end: the weight is 1 at that tip, 1/8 at mid-height
        // and 0 at the other tip.
        double U = top * top * top, W = bottom * bottom * bottom;
        double px = (1 + taper * v) * (width * p.x) * (1 - pinch * g) + bend * (1 - v * v) + curl * U + lowerCurl * W +
                    sCurve * std::sin(std::numbers::pi * v);
        double ratio = p.x / hx;
        double py = arch * (1 - ratio * ratio) + p.y * height * k1 - k2;
        points.push_back({px, py});
        minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2, ex = (maxX - minX) / 2, ey = (maxY - minY) / 2;
    // Slides each point towards the ellipse inscribed in the outline's bounding box, reaching it
    // at roundness 1.
    if (roundness >= 0.001) {
        for (platform::Point& p : points) {
            // A flat box has no ellipse across it: its points keep that axis.
            double u = ex > 0 ? (p.x - cx) / ex : 0, w = ey > 0 ? (p.y - cy) / ey : 0;
            double theta = std::atan2(w, u);
            p.x += (cx + ex * std::cos(theta) - p.x) * roundness;
            p.y += (cy + ey * std::sin(theta) - p.y) * roundness;
        }
    }
    double ca = std::cos(angle), sa = std::sin(angle);
    double cY = 1, sY = 0, cP = 1, sP = 0, cR = 1, sR = 0;
    if (spin) {
        cY = std::cos(spin->yaw), sY = std::sin(spin->yaw), cP = std::cos(spin->pitch), sP = std::sin(spin->pitch);
        cR = std::cos(spin->roll), sR = std::sin(spin->roll);
    }
    for (platform::Point& p : points) {
        double xr = p.x * ca - p.y * sa + x;
        double yr = p.x * sa + p.y * ca + y;
        double X = xr, Y = yr;
        if (spin) {
            double rho = std::hypot(xr, yr);
            double R = radius(std::atan2(yr, xr));
            double q = rho / R;
            // Gives the point a depth on the rounded body front. It stays near full depth for most
            // of the way (q = 0.5 keeps about 97%) and falls off at the silhouette; the max keeps
            // the root real for points beyond it.
            double z = rig.depth * std::sqrt(std::max(0.0, 1 - q * q * q * q)) + 0.019;
            double A = spin->scaleXZ * xr, B = spin->scaleY * yr, C = spin->scaleXZ * z;
            // Scale, roll, yaw and pitch in that order, multiplied out, with the lift added last.
            // The resulting depth is not computed, so the projection has no perspective.
            X = cY * cR * A - cY * sR * B + sY * C;
            Y = (cP * sR + sP * sY * cR) * A + (cP * cR - sP * sY * sR) * B - sP * cY * C + spin->lift;
        }
        // Puts the body's origin at the centre of the view and flips y: with worldToView 200,
        // (0.5, 0.25) becomes (600, 450).
        p = {500 + X * worldToView, 500 - Y * worldToView};
    }
    return points;
}

} // namespace notch
