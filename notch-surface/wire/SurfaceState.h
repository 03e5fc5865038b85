#pragma once

#include <optional>
#include <string_view>

namespace notch {

// The state a view message puts the surface in; the raw values travel in "state".
enum class SurfaceState { dormant, hint, listening, thinking, reply, error, notice, notif };

std::string_view rawValue(SurfaceState state);
// Exact match of a raw value (case matters).
std::optional<SurfaceState> surfaceStateFromRaw(std::string_view raw);

} // namespace notch
