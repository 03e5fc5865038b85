#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"

#include <functional>
#include <string>

namespace notch {

class SnapshotRun;

// Draws a sheet of `size` points (y down) with `paint` at the platform's
// default scale, the scale of the screen the run's surface is on, and writes
// it as the PNG `file` in the run's folder. False when no bitmap or PNG could
// be made (nothing is said) or after the file's write-failure line.
bool writeLabSheet(SnapshotRun& run, const std::string& file, platform::Size size,
                   const std::function<void(platform::GraphicsContext&)>& paint);

} // namespace notch
