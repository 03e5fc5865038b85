#pragma once

#include "hands-executor/files/Sweeps.h"
#include "hands-executor/protocol/Failure.h"

#include <optional>
#include <string>

namespace hands {

// A volume that keeps no extended attributes natively keeps an item's attributes
// in a "._" file beside it (its sidecar). When a copied folder already holds a
// real file that the destination volume takes as such a sidecar's name, the
// item's attributes and that file cannot both go there.
struct HandsSidecarClash {
    std::optional<std::string> attributes; // the folder's "._" file taken as the sidecar's name, when one could be named
    std::string item;                      // the item whose sidecar would collide
    std::string folder;                    // the source folder holding both
};

// The path names a "._" file whose main item exists beside it.
bool handsIsSidecar(const std::string& path);

// Examines every folder of the source tree for such a pair by probing the
// destination volume in probe folders inside `probeIn` (the folder the copy goes
// into). `skipSidecars` and `volumeRoot` are those of the copy. Throws "cancelled"
// or "action_failed"; creates nothing that outlives the call.
std::optional<HandsSidecarClash> handsSidecarClash(const std::string& source, const std::string& probeIn, bool skipSidecars,
                                                   HandsGeneration generation, const std::optional<std::string>& volumeRoot);

// The "names_collide" failure for a clash, `volume` naming the destination volume.
Failure handsSidecarClashFailure(const HandsSidecarClash& clash, const std::string& volume);

} // namespace hands
