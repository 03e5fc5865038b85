#pragma once

#include "platform/gfx/Color.h"

#include <cstdint>
#include <optional>
#include <vector>

// The listening strip drawn twice, once by the notch view's wave-bar painter
// and once by the self-check's own copy of the painter's rule, so that the two
// pictures can be compared byte for byte.
namespace notch::selfcheck {

// What both drawings take: the wave levels, the reduced-motion flag and the
// colour of a silent bar and of a full one.
struct BarsInput {
    std::vector<double> levels;
    bool reducedMotion = false;
    platform::Color quiet;
    platform::Color loud;
};

// The raw RGBA bytes of a 240 by 40 bitmap into which the notch view's painter
// drew the bars at t = 1.25; none when the bitmap or its context cannot be made.
std::optional<std::vector<std::uint8_t>> barsBitmap(const BarsInput& input);
// The same bitmap drawn by the rule the painter must follow.
std::optional<std::vector<std::uint8_t>> barsBitmapByRule(const BarsInput& input);

} // namespace notch::selfcheck
