#pragma once

#include "notch-surface/companion/AssetJson.h"
#include "notch-surface/companion/VeskPirouetteAtlas.h"
#include "platform/core/Json.h"
#include "platform/gfx/Rect.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace notch {

// The motion score ("vesk-motion.json"): the resting eye, the clips that move
// the eyes through one cycle, and the body shape that gives the eyes depth when
// the body turns. Pure functions of a time give an eye's pose and its outline.
struct VeskMotionScore {
    using Keyframe = AssetJson::Keyframe;
    using Track = std::vector<Keyframe>;
    // An eye pose: channel name to value.
    using Pose = std::map<std::string, double>;

    struct TimingProfile {
        std::string kind;
        std::optional<int> a;
        std::optional<int> b;
        std::optional<double> wait;
        std::optional<double> attack;
        std::optional<double> release;
        bool operator==(const TimingProfile&) const = default;
    };
    using Timings = std::map<std::string, std::vector<TimingProfile>>;

    struct Eye {
        double width = 0;
        double height = 0;
        double centerX = 0;
        double centerY = 0;
        std::map<std::string, double> defaults;
        std::vector<platform::Point> perimeter;
    };

    struct Clip {
        struct Timing {
            Timings pair;
            Timings left;
            Timings right;
        };
        std::string id;
        double duration = 0;
        std::map<std::string, Track> pair;
        std::map<std::string, Track> left;
        std::map<std::string, Track> right;
        Timing timing;
    };

    struct Rig {
        double depth = 0;
        // (angle, radius) in increasing angle.
        std::vector<std::pair<double, double>> outline;
    };

    struct Pirouette {
        double interval = 0;
        double duration = 0;
    };

    // The shapes the beta easing accepts; outside them it cannot be evaluated.
    static constexpr int betaShapeMin = 1;
    static constexpr int betaShapeMax = 256;
    // The most clips a score may hold: each is a column of the face sheet.
    static constexpr std::size_t maxClips = 64;

    std::int64_t version = 0;
    double duration = 0;
    double worldToView = 0;
    Eye eye;
    std::vector<Clip> motions;
    Rig rig;
    Pirouette pirouette;

    // The score of a file's text; throws an AssetJson::Fault when any key is
    // missing or mistyped, or a value could not be evaluated (zero durations,
    // empty clips or outlines, short keyframes, beta shapes out of range).
    static VeskMotionScore decode(const std::string& text);

    static double ease(double x);
    static double beta(double x, int a, int b);
    static double progress(double x, const TimingProfile* profile);
    static double track(const Track* keys, double t, double fallback, const std::vector<TimingProfile>* timing);

    // The clip playing at `t` and the time within it.
    std::pair<std::size_t, double> phase(double t) const;
    Pose neutral(bool left) const;
    Pose pose(bool left, double t) const;
    // The body silhouette's radius at an angle (radians).
    double radius(double angle) const;
    // One eye's outline in the 1000-unit view square (y down), one point per perimeter point.
    std::vector<platform::Point> contour(bool left, double t, const VeskPirouetteAtlas::Frame* spin = nullptr,
                                         const Pose* expression = nullptr, double roundness = 0) const;
};

} // namespace notch
