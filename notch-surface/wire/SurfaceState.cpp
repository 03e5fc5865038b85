/*
 * Maps surface states to and from their raw names through one table, so both directions use the
 * same spelling.
 */
#include "notch-surface/wire/SurfaceState.h"

#include "notch-surface/wire/RawValues.h"

namespace notch {

namespace {
// A new state needs its own row here and the count raised to match.
constexpr RawNames<SurfaceState, 8> names{{
    {SurfaceState::dormant, "dormant"},
    {SurfaceState::hint, "hint"},
    {SurfaceState::listening, "listening"},
    {SurfaceState::thinking, "thinking"},
    {SurfaceState::reply, "reply"},
    {SurfaceState::error, "error"},
    {SurfaceState::notice, "notice"},
    {SurfaceState::notif, "notif"},
}};
} // namespace

std::optional<SurfaceState> surfaceStateFromRaw(std::string_view raw) { return fromRawName(names, raw); }
std::string_view rawValue(SurfaceState state) { return rawNameOf(names, state); }

} // namespace notch
