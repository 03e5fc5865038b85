#pragma once

#include "hands-executor/files/HandsCopy.h"

#include <string>

namespace hands {

// Steps after a copy that put back what a plain copy may lose, from what the
// record saw of each source item as its copy started. Each throws "cancelled"
// (handsStoppedBeforeLanding) when the generation goes stale between items.

// Every copy gets its source's creation date where the volume lets it be set.
void handsKeepCreationDates(HandsCopyRecord& record, HandsGeneration generation);
// Every copy of a hidden source is hidden, or listed in hiddenRefused; nothing is
// tried unless the volume of `folder` (which holds the copy) keeps hidden flags.
void handsKeepHiddenFlags(HandsCopyRecord& record, const std::string& folder, HandsGeneration generation);
// Every copy of a source with the Finder's invisible mark carries it, or is listed
// in hiddenLocked (the copy is locked) or hiddenRefused.
void handsKeepFinderInfo(HandsCopyRecord& record, HandsGeneration generation);

} // namespace hands
