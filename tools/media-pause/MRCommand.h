#pragma once

#include <cstdint>
#include <optional>

namespace tools {

// The media command numbers the system's send function takes; they are fixed by the
// system, so the self-check pins them.
enum class MRCommand : std::uint32_t { play = 0, pause = 1 };

inline std::optional<MRCommand> mrCommandFromRaw(std::uint32_t raw) {
    if (raw == static_cast<std::uint32_t>(MRCommand::play)) return MRCommand::play;
    if (raw == static_cast<std::uint32_t>(MRCommand::pause)) return MRCommand::pause;
    return std::nullopt;
}

} // namespace tools
