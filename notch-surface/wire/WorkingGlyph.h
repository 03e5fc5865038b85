#pragma once

#include "platform/core/Json.h"

#include <array>
#include <optional>
#include <string_view>

namespace notch {

// The animated glyph of the working state.
enum class WorkingGlyph { corvane, orb, siriWave, heartbeat, ring, orbits, globe, wave, web, braid, rubik, morph };

namespace workingGlyph {
extern const std::array<WorkingGlyph, 12> allCases;

std::optional<WorkingGlyph> fromRaw(std::string_view raw);
std::string_view raw(WorkingGlyph glyph);
// A string naming a glyph gives it; anything else gives the logo glyph.
WorkingGlyph from(const platform::Json* value);

// Multiplies the glyph's clock.
double orbSpeed(WorkingGlyph glyph);
bool isOrb(WorkingGlyph glyph);
bool isHeartbeat(WorkingGlyph glyph);
} // namespace workingGlyph

} // namespace notch
