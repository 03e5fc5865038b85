#pragma once

#include "hands-executor/protocol/Failure.h"

#include <string>
#include <vector>

namespace hands {

// For volumes whose renames cannot refuse to replace: reserve the new name with
// an empty placeholder of the item's kind, made exclusively, then rename over it.
// An intent record written first lets a later sweep undo a crash between steps.
// Gives true when the item now has the destination path, false when the two paths
// are on different volumes (nothing was changed). Throws a Failure.
bool handsRenameReserving(const std::string& source, const std::string& destination);

// A placeholder an earlier crash left: an empty file or folder of the current
// user's, modified exactly at the reservation time.
bool handsIsLeftoverReservation(const std::string& path);
// Frees a taken destination name that holds such a leftover (and records it in
// handsCleared); throws "destination_exists" for anything else, "left_behind" when
// the leftover cannot be removed.
void handsClearLeftoverReservation(const std::string& path);

// Placeholders of earlier crashes removed during the current request.
std::vector<std::string>& handsCleared();

} // namespace hands
