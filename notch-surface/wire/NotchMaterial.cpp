#include "notch-surface/wire/NotchMaterial.h"

namespace notch {

std::string_view rawValue(NotchMaterial material)
{
    switch (material) {
    case NotchMaterial::automatic: return "auto";
    case NotchMaterial::solid: return "solid";
    case NotchMaterial::paper: return "paper";
    case NotchMaterial::darkGlass: return "darkGlass";
    case NotchMaterial::pearl: return "pearl";
    case NotchMaterial::clear: return "clear";
    }
    return "solid";
}

std::optional<NotchMaterial> notchMaterialFromRaw(std::string_view raw)
{
    for (auto m : {NotchMaterial::automatic, NotchMaterial::solid, NotchMaterial::paper, NotchMaterial::darkGlass,
             NotchMaterial::pearl, NotchMaterial::clear})
        if (rawValue(m) == raw) return m;
    return std::nullopt;
}

NotchMaterial notchMaterialFrom(const platform::Json& value)
{
    if (!value.is_string()) return NotchMaterial::solid;
    return notchMaterialFromRaw(value.get_ref<const std::string&>()).value_or(NotchMaterial::solid);
}

bool isLight(NotchMaterial material) { return material == NotchMaterial::paper || material == NotchMaterial::pearl; }

bool isGlass(NotchMaterial material) { return material != NotchMaterial::solid && material != NotchMaterial::paper; }

} // namespace notch
