#pragma once

#include <functional>
#include <string>

namespace hands {

// The boundaries between the steps of a move to another volume, where a crash
// leaves a different state on disk. Copied items are reported through the copy's
// own seam.
enum class HandsMoveStep {
    staged,  // the staging folder exists and is locked, still empty
    flushed, // the copy is whole and on the disk, not yet on its name
    landed,  // the copy has its final name; every source item is still there
    removed, // one source item (the path given) was checked and removed
};

// A seam for crash tests: when set, called at every boundary with the path the
// step concerns (a test helper pauses there and is killed). Unset in the program.
using HandsMoveSeam = std::function<void(HandsMoveStep, const std::string&)>;
HandsMoveSeam& handsMoveSeam();

inline void handsReachedMoveStep(HandsMoveStep step, const std::string& path) {
    if (const auto& seam = handsMoveSeam()) seam(step, path);
}

} // namespace hands
