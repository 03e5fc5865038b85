#pragma once

#include <optional>
#include <set>
#include <string>

namespace hands {

// Failure codes the move verb keeps when it reports one item's failure.
const std::set<std::string>& handsMoveFailureCodes();

// The one road by which an item gets a new path on its own volume: never replaces
// anything. Gives true when renamed, false when the paths are on different volumes
// (nothing was done). A hidden item that keeps its name keeps its hidden flag; with
// no flag given it is read from the source. Throws a Failure.
bool handsRenameOnVolume(const std::string& source, const std::string& destination, std::optional<bool> hidden);
// The rename itself: exclusive where the volume can, a reservation where it cannot.
bool handsRenameOnVolumeOnly(const std::string& source, const std::string& destination);

} // namespace hands
