#pragma once

#include <optional>
#include <string_view>

namespace notch {

// The design family chosen by the tokens' "design".
enum class SurfaceDesign { classic, neo, companion };

namespace surfaceDesign {
std::optional<SurfaceDesign> fromRaw(std::string_view raw);
std::string_view raw(SurfaceDesign design);
} // namespace surfaceDesign

} // namespace notch
