#pragma once

#include "platform/core/Json.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace notch {

// The six spring curves of the companion design.
struct CompanionMotion {
    struct Curve {
        double k = 0; // stiffness
        double c = 0; // damping
        bool operator==(const Curve&) const = default;
    };

    enum class Name { morph, hover, on, snap, follow, hide };
    static constexpr std::array<Name, 6> allNames = {Name::morph, Name::hover, Name::on, Name::snap, Name::follow, Name::hide};

    Curve morph{380, 36};
    Curve hover{560, 44};
    Curve on{340, 25.4};
    Curve snap{260, 22};
    Curve follow{2400, 98};
    Curve hide{300, 34};

    // Each named curve of `dict` that is an object with finite numbers 0 < k ≤ 10,000
    // and 0 < c ≤ 1,000 replaces the base curve; anything else keeps it.
    static CompanionMotion from(const platform::Json& dict, const CompanionMotion& base);

    // The named curve; under reduced motion the same stiffness, critically damped (c = 2·√k).
    Curve curve(Name name, bool reducedMotion) const;

    // Measurements of a unit move from x = -1 toward 0, for the self-check.
    // Progress 1 + x at n + 1 evenly spaced times over `ms` milliseconds (n ≥ 0).
    static std::vector<double> samples(const Curve& curve, int n = 12, double ms = 600);
    // The largest overshoot past the target within 20 s, in percent of the move.
    static double overshootPct(const Curve& curve);
    // Milliseconds until the move rests (|v| < 0.02 and |x| < 0.002), stepped at
    // 120 Hz; 20,000 when it has not rested by then.
    static int settleMs(const Curve& curve);

    bool operator==(const CompanionMotion&) const = default;

private:
    Curve& field(Name name);
    const Curve& field(Name name) const { return const_cast<CompanionMotion*>(this)->field(name); }
};

} // namespace notch

namespace notch {

std::string_view rawValue(CompanionMotion::Name name);
std::optional<CompanionMotion::Name> companionMotionNameFromRaw(std::string_view raw);

} // namespace notch
