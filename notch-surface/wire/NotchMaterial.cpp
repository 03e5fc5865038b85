#include "notch-surface/wire/NotchMaterial.h"

#include "notch-surface/wire/RawValues.h"

namespace notch {

namespace {

constexpr RawNames<NotchMaterial, 6> names{{
    {NotchMaterial::automatic, "auto"},
    {NotchMaterial::solid, "solid"},
    {NotchMaterial::paper, "paper"},
    {NotchMaterial::darkGlass, "darkGlass"},
    {NotchMaterial::pearl, "pearl"},
    {NotchMaterial::clear, "clear"},
}};

struct Traits {
    std::optional<MaterialTint> tint;
    double snapshotBlur;
    int effectMaterial;
    EffectAppearance appearance;
    std::string_view label;
};

constexpr int hudWindow = 13;
constexpr int popover = 6;
constexpr int underWindowBackground = 21;

Traits traits(NotchMaterial material) {
    switch (material) {
    case NotchMaterial::automatic: return {MaterialTint{0, 0.7}, 28, hudWindow, EffectAppearance::darkAqua, "Auto"};
    case NotchMaterial::solid: return {std::nullopt, 0, hudWindow, EffectAppearance::darkAqua, "Solid"};
    case NotchMaterial::paper: return {std::nullopt, 0, hudWindow, EffectAppearance::aqua, "Paper"};
    case NotchMaterial::darkGlass: return {MaterialTint{0, 0.7}, 28, hudWindow, EffectAppearance::darkAqua, "Dark glass"};
    case NotchMaterial::pearl: return {MaterialTint{1, 0.62}, 30, popover, EffectAppearance::aqua, "Pearl"};
    case NotchMaterial::clear: return {MaterialTint{0, 0.3}, 44, underWindowBackground, EffectAppearance::darkAqua, "Clear glass"};
    }
    return {std::nullopt, 0, hudWindow, EffectAppearance::darkAqua, ""};
}

} // namespace

std::optional<NotchMaterial> notchMaterial::fromRaw(std::string_view raw) { return fromRawName(names, raw); }
std::string_view notchMaterial::raw(NotchMaterial material) { return rawNameOf(names, material); }
std::optional<MaterialTint> notchMaterial::tint(NotchMaterial material) { return traits(material).tint; }
double notchMaterial::snapshotBlur(NotchMaterial material) { return traits(material).snapshotBlur; }
int notchMaterial::effectMaterial(NotchMaterial material) { return traits(material).effectMaterial; }
EffectAppearance notchMaterial::effectAppearance(NotchMaterial material) { return traits(material).appearance; }
std::string_view notchMaterial::label(NotchMaterial material) { return traits(material).label; }

} // namespace notch
