#pragma once

#include "platform/core/Json.h"

#include <string>
#include <vector>

namespace notch {

// The contact sheet's header, from a film's summary: whether its laws hold
// (a "law" object with at least one verdict and none false), the names of the
// broken ones in order, and the measures and snaps lines as they are printed.
bool sheetLawsHold(const platform::Json& summary);
std::vector<std::string> sheetBrokenLaws(const platform::Json& summary);
std::string sheetMeasuresLine(const platform::Json& summary);
std::string sheetSnapsLine(const platform::Json& summary);

} // namespace notch
