#pragma once

#include <optional>
#include <string_view>

namespace notch {

// The state a view message puts the surface in; the raw values travel in "state".
enum class SurfaceState { dormant, hint, listening, thinking, reply, error, notice, notif };

namespace surfaceState {
std::optional<SurfaceState> fromRaw(std::string_view raw);
std::string_view raw(SurfaceState state);
} // namespace surfaceState

} // namespace notch
