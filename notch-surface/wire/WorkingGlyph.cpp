/*
 * Maps the working glyphs to and from their text names and gives each one its clock speed. Both
 * directions search the same table, so a name written by rawValue reads back as the same glyph.
 * Input from JSON falls back to corvane when it names no glyph.
 */
#include "notch-surface/wire/WorkingGlyph.h"

#include <array>

namespace notch {

namespace {
// A new glyph needs an entry here, in allWorkingGlyphs and in orbSpeed, and both array sizes must
// grow with it. The names are literals, so the views handed out never dangle.
constexpr std::array<std::pair<WorkingGlyph, std::string_view>, 12> names{{
    {WorkingGlyph::corvane, "corvane"},
    {WorkingGlyph::orb, "orb"},
    {WorkingGlyph::siriWave, "siriWave"},
    {WorkingGlyph::heartbeat, "heartbeat"},
    {WorkingGlyph::ring, "ring"},
    {WorkingGlyph::orbits, "orbits"},
    {WorkingGlyph::globe, "globe"},
    {WorkingGlyph::wave, "wave"},
    {WorkingGlyph::web, "web"},
    {WorkingGlyph::braid, "braid"},
    {WorkingGlyph::rubik, "rubik"},
    {WorkingGlyph::morph, "morph"},
}};
} // namespace

std::string_view rawValue(WorkingGlyph glyph) {
    for (const auto& [g, name] : names)
        if (g == glyph) return name;
    // Reached only for a value with no table entry.
    return "corvane";
}

// The match is exact and case-sensitive: "siriWave" is found, "siriwave" gives none.
std::optional<WorkingGlyph> workingGlyphFromRaw(std::string_view raw) {
    for (const auto& [g, name] : names)
        if (name == raw) return g;
    return std::nullopt;
}

WorkingGlyph workingGlyphFrom(const platform::Json& value) {
    // The type is checked first because get_ref throws when the value isn't a string.
    if (!value.is_string()) return WorkingGlyph::corvane;
    return workingGlyphFromRaw(value.get_ref<const std::string&>()).value_or(WorkingGlyph::corvane);
}

// Kept in step with the enum by hand; the compiler checks only that there are no more than twelve.
const std::array<WorkingGlyph, 12> allWorkingGlyphs{
    WorkingGlyph::corvane, WorkingGlyph::orb,    WorkingGlyph::siriWave, WorkingGlyph::heartbeat,
    WorkingGlyph::ring,    WorkingGlyph::orbits, WorkingGlyph::globe,    WorkingGlyph::wave,
    WorkingGlyph::web,     WorkingGlyph::braid,  WorkingGlyph::rubik,    WorkingGlyph::morph,
};

double orbSpeed(WorkingGlyph glyph) {
    // Having no default label lets the compiler warn about a glyph that has no speed.
    switch (glyph) {
    case WorkingGlyph::corvane: return 1.0;
    case WorkingGlyph::orb: return 2.34;
    case WorkingGlyph::siriWave: return 0.82;
    case WorkingGlyph::heartbeat: return 1.0;
    case WorkingGlyph::ring: return 3.24;
    case WorkingGlyph::orbits: return 1.885;
    case WorkingGlyph::globe: return 2.015;
    case WorkingGlyph::wave: return 4.388;
    case WorkingGlyph::web: return 3.315;
    case WorkingGlyph::braid: return 1.625;
    case WorkingGlyph::rubik: return 1.82;
    case WorkingGlyph::morph: return 2.405;
    }
    return 1.0;
}

// Heartbeat counts as an orb too, so code that treats it apart has to test isHeartbeat first.
bool isOrb(WorkingGlyph glyph) { return glyph != WorkingGlyph::corvane; }
bool isHeartbeat(WorkingGlyph glyph) { return glyph == WorkingGlyph::heartbeat; }

} // namespace notch
