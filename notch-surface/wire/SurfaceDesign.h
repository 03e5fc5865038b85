#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <string_view>

namespace notch {

// The design family chosen by the tokens' "design".
enum class SurfaceDesign { classic, neo, companion };

std::string_view rawValue(SurfaceDesign design);
// Exact match of a raw value (case matters).
std::optional<SurfaceDesign> surfaceDesignFromRaw(std::string_view raw);
// The reading rule of a "config" message: "neo" and "companion" name themselves,
// any other value (absent, another type, an unknown name) gives classic.
SurfaceDesign surfaceDesignFrom(const platform::Json& value);

} // namespace notch
