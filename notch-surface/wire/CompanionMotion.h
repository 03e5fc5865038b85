#pragma once

#include "platform/core/Json.h"

namespace notch {

// The six spring curves of the companion design.
struct CompanionMotion {
    struct Curve {
        double k = 0; // stiffness
        double c = 0; // damping
        bool operator==(const Curve&) const = default;
    };

    Curve morph{380, 36};
    Curve hover{560, 44};
    Curve on{340, 25.4};
    Curve snap{260, 22};
    Curve follow{2400, 98};
    Curve hide{300, 34};

    // Each named curve of `dict` that is an object with finite numbers 0 < k ≤ 10,000
    // and 0 < c ≤ 1,000 replaces the base curve; anything else keeps it.
    static CompanionMotion from(const platform::Json& dict, const CompanionMotion& base);

    bool operator==(const CompanionMotion&) const = default;
};

} // namespace notch
