#pragma once

#include "platform/gfx/Color.h"

#include <optional>

// Colour readings of the ink and material checks, in device RGB (the colours
// this program makes are already RGB). An absent colour reads as unreadable.
namespace notch::selfcheck {

// Brightness (the largest component); -1 when unreadable.
double lum(const std::optional<platform::Color>& colour);
// Saturation ((largest - smallest) / largest); -1 when unreadable.
double saturation(const std::optional<platform::Color>& colour);
// Every component, alpha included, within 0.01.
bool sameInk(const std::optional<platform::Color>& a, const std::optional<platform::Color>& b);
// A light, grey-ish ink: alpha above 0.15, saturation below 0.2, brightness above 0.55.
bool lightNeutral(const std::optional<platform::Color>& colour);

} // namespace notch::selfcheck
