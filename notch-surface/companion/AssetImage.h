#pragma once

#include "platform/gfx/Image.h"

#include <optional>
#include <string>

namespace notch {

// The largest side, in pixels, of an asset picture. An asset folder holds four
// pictures, each drawn at a few dozen points; the shipped ones are 480 at most.
inline constexpr int maxAssetSide = 4096;

// The picture at `path`: nothing, silently, when there is no file; a present
// file that does not decode, is larger than maxAssetSide a side, or is an SVG
// document beyond the SVG bounds, is reported as a refused asset. A file refused
// once gives nothing again, unread, until it changes.
std::optional<platform::Image> readAssetImage(const std::string& path);

} // namespace notch
