#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string_view>

namespace notch {

// The material of the surface; `automatic` is the raw value "auto".
enum class NotchMaterial { automatic, solid, paper, darkGlass, pearl, clear };

std::string_view rawValue(NotchMaterial material);
std::optional<NotchMaterial> notchMaterialFromRaw(std::string_view raw);
// The reading rule of a "config" message: a raw value names its material,
// anything else (absent, another type, an unknown name) gives solid.
NotchMaterial notchMaterialFrom(const platform::Json& value);

// Paper and pearl are light.
bool isLight(NotchMaterial material);
// Every material but solid and paper draws as glass.
bool isGlass(NotchMaterial material);

// A grey tint laid over the shape: white level and alpha.
struct MaterialTint {
    double white = 0;
    double alpha = 0;
    bool operator==(const MaterialTint&) const = default;
};

enum class EffectAppearance { aqua, darkAqua };

// None: the material draws with the tokens' solid surface colour instead.
std::optional<MaterialTint> tint(NotchMaterial material);
// Radius in points with which the snapshot renderer blurs the desktop behind it.
double snapshotBlur(NotchMaterial material);
// The system visual-effect material behind the surface, by its platform number.
int effectMaterial(NotchMaterial material);
EffectAppearance effectAppearance(NotchMaterial material);
// The material's name in lab output.
std::string_view label(NotchMaterial material);

} // namespace notch
