#include "notch-surface/wire/WorkingGlyph.h"

#include <array>

namespace notch {

namespace {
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

std::string_view rawValue(WorkingGlyph glyph)
{
    for (const auto& [g, name] : names)
        if (g == glyph) return name;
    return "corvane";
}

std::optional<WorkingGlyph> workingGlyphFromRaw(std::string_view raw)
{
    for (const auto& [g, name] : names)
        if (name == raw) return g;
    return std::nullopt;
}

WorkingGlyph workingGlyphFrom(const platform::Json& value)
{
    if (!value.is_string()) return WorkingGlyph::corvane;
    return workingGlyphFromRaw(value.get_ref<const std::string&>()).value_or(WorkingGlyph::corvane);
}

} // namespace notch
