#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What a volume says it can do, in the layout of a capability record: for each of
// two sets (format, interfaces) a word of capability bits and a word that marks
// which of those bits the volume answers at all.
struct VolumeCapabilityRecord {
    std::uint32_t capabilities[2] = {0, 0};
    std::uint32_t valid[2] = {0, 0};
};

namespace volumeCapability {
inline constexpr int formatSet = 0;
inline constexpr int interfacesSet = 1;
inline constexpr std::uint32_t hiddenFiles = 0x2000;        // format set
inline constexpr std::uint32_t extendedAttributes = 0x4000; // interfaces set
inline constexpr std::uint32_t exclusiveRename = 0x80000;   // interfaces set
} // namespace volumeCapability

// The capability record of the volume mounted at `mountPoint`, or none when it
// cannot be had. Linux has no such query, so the record is a model: hidden files
// are answered no (Linux has no hidden flag); whether renames can refuse to
// replace and whether extended attributes are kept are left unanswered, so callers
// try and fall back. Forced answers (below) replace the model's.
std::optional<VolumeCapabilityRecord> volumeCapabilities(const std::string& mountPoint);

// A seam for tests: from now on every volume answers `bit` of `set` as given
// (true yes, false no, none unknown).
void forceVolumeCapability(int set, std::uint32_t bit, std::optional<bool> answer);
// Drops every forced answer, back to the model.
void clearForcedVolumeCapabilities();

} // namespace platform
