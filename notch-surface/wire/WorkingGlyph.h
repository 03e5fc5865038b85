#pragma once

#include "platform/core/Json.h"

#include <array>
#include <optional>
#include <string_view>

namespace notch {

// The glyph animated while the assistant works.
enum class WorkingGlyph { corvane, orb, siriWave, heartbeat, ring, orbits, globe, wave, web, braid, rubik, morph };

std::string_view rawValue(WorkingGlyph glyph);
std::optional<WorkingGlyph> workingGlyphFromRaw(std::string_view raw);
// A raw value names its glyph; anything else gives corvane.
WorkingGlyph workingGlyphFrom(const platform::Json& value);

// The twelve glyphs in declaration order.
extern const std::array<WorkingGlyph, 12> allWorkingGlyphs;
// Multiplies the glyph's clock.
double orbSpeed(WorkingGlyph glyph);
// Every glyph but the logo.
bool isOrb(WorkingGlyph glyph);
bool isHeartbeat(WorkingGlyph glyph);

} // namespace notch
