/*
 * Maps each material to its raw name and to the values it is drawn with. Names are written by one
 * switch and read back by searching that switch's results. The drawing values sit in one row per
 * material, from which the accessors at the end each take a single field.
 */
#include "notch-surface/wire/NotchMaterial.h"

namespace notch {

std::string_view rawValue(NotchMaterial material) {
    switch (material) {
    case NotchMaterial::automatic: return "auto";
    case NotchMaterial::solid: return "solid";
    case NotchMaterial::paper: return "paper";
    case NotchMaterial::darkGlass: return "darkGlass";
    case NotchMaterial::pearl: return "pearl";
    case NotchMaterial::clear: return "clear";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "solid";
}

// Compares the input with rawValue of each listed material, so case matters: "darkGlass" is found,
// "darkglass" gives nullopt. A new material must join this list too, or its name could be written
// but not read back.
std::optional<NotchMaterial> notchMaterialFromRaw(std::string_view raw) {
    for (auto m : {NotchMaterial::automatic, NotchMaterial::solid, NotchMaterial::paper, NotchMaterial::darkGlass,
                   NotchMaterial::pearl, NotchMaterial::clear})
        if (rawValue(m) == raw) return m;
    return std::nullopt;
}

NotchMaterial notchMaterialFrom(const platform::Json& value) {
    // The type is checked before the string is taken by reference, so null, numbers and objects
    // end as solid.
    if (!value.is_string()) return NotchMaterial::solid;
    return notchMaterialFromRaw(value.get_ref<const std::string&>()).value_or(NotchMaterial::solid);
}

bool isLight(NotchMaterial material) { return material == NotchMaterial::paper || material == NotchMaterial::pearl; }

// Defined by exclusion: a new material counts as glass until it is named here. Pearl is both glass
// and light.
bool isGlass(NotchMaterial material) { return material != NotchMaterial::solid && material != NotchMaterial::paper; }

namespace {

struct MaterialTraits {
    // Empty for solid and paper, the same two materials that isGlass rules out; keep the two in
    // step.
    std::optional<MaterialTint> tint;
    double snapshotBlur;
    int effectMaterial;
    EffectAppearance appearance;
    std::string_view label;
};

constexpr int hudWindow = 13;
constexpr int popover = 6;
constexpr int underWindowBackground = 21;

MaterialTraits traits(NotchMaterial material) {
    switch (material) {
    // Differs from darkGlass only in its label, so a change to one row's look must be repeated in
    // the other if they are to match.
    case NotchMaterial::automatic: return {MaterialTint{0, 0.7}, 28, hudWindow, EffectAppearance::darkAqua, "Auto"};
    case NotchMaterial::solid: return {std::nullopt, 0, hudWindow, EffectAppearance::darkAqua, "Solid"};
    case NotchMaterial::paper: return {std::nullopt, 0, hudWindow, EffectAppearance::aqua, "Paper"};
    case NotchMaterial::darkGlass: return {MaterialTint{0, 0.7}, 28, hudWindow, EffectAppearance::darkAqua, "Dark glass"};
    case NotchMaterial::pearl: return {MaterialTint{1, 0.62}, 30, popover, EffectAppearance::aqua, "Pearl"};
    case NotchMaterial::clear:
        return {MaterialTint{0, 0.3}, 44, underWindowBackground, EffectAppearance::darkAqua, "Clear glass"};
    }
    return {std::nullopt, 0, hudWindow, EffectAppearance::darkAqua, "Solid"};
}

} // namespace

std::optional<MaterialTint> tint(NotchMaterial material) { return traits(material).tint; }
double snapshotBlur(NotchMaterial material) { return traits(material).snapshotBlur; }
int effectMaterial(NotchMaterial material) { return traits(material).effectMaterial; }
EffectAppearance effectAppearance(NotchMaterial material) { return traits(material).appearance; }
// The view points at a string literal, so it outlives the temporary row it is read from.
std::string_view label(NotchMaterial material) { return traits(material).label; }

} // namespace notch
