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

} // namespace notch
