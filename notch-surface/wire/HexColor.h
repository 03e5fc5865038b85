#pragma once

#include "platform/gfx/Color.h"

#include <optional>
#include <string_view>

namespace notch {

// "#RRGGBB" or "#RRGGBBAA" (the "#" optional, blanks around it ignored) as an
// sRGB colour; nullopt for any other text. No short form, no colour names.
std::optional<platform::Color> hexColor(std::string_view text);

} // namespace notch
