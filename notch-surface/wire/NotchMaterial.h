#pragma once

#include <optional>
#include <string_view>

namespace notch {

// The material the surface wears.
enum class NotchMaterial { automatic, solid, paper, darkGlass, pearl, clear };

// A grey tint laid over the shape: white level and alpha.
struct MaterialTint {
    double white = 0;
    double alpha = 0;
    bool operator==(const MaterialTint&) const = default;
};

enum class EffectAppearance { aqua, darkAqua };

namespace notchMaterial {
// "auto" is the raw value of `automatic` (auto is a C++ keyword).
std::optional<NotchMaterial> fromRaw(std::string_view raw);
std::string_view raw(NotchMaterial material);

// None: the material draws with the tokens' solid surface colour instead.
std::optional<MaterialTint> tint(NotchMaterial material);
// Radius in points with which the snapshot renderer blurs the desktop behind it.
double snapshotBlur(NotchMaterial material);
// The system visual-effect material behind the surface, by its platform number.
int effectMaterial(NotchMaterial material);
EffectAppearance effectAppearance(NotchMaterial material);
// The name in lab output.
std::string_view label(NotchMaterial material);
} // namespace notchMaterial

} // namespace notch
