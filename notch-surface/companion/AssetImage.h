#pragma once

#include "platform/gfx/Image.h"

#include <optional>
#include <string>

namespace notch {

// The picture at `path`: nothing, silently, when there is no file; a present
// file that does not decode is reported as a refused asset.
std::optional<platform::Image> readAssetImage(const std::string& path);

} // namespace notch
