#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// A picture of the overview and the name shown under it.
struct OverviewPicture {
    std::string name;
    platform::Image image;
};

// The PNG file at `path`, named by its file name. None when it cannot be read
// or is not a PNG picture; `reason` then says why, as a phrase that follows
// the path ("cannot be read", "is not PNG data" …).
std::optional<OverviewPicture> readOverviewPicture(const std::string& path, std::string& reason);

// The pictures in one row at half their pixel size (the surface draws two
// pixels a point, so one pixel a point here), each with its name under it, on
// a dark ground.
platform::Bitmap drawOverview(const std::vector<OverviewPicture>& pictures);

// Writes the overview as a PNG file at `path`, replacing what was there. Empty
// when written, else what went wrong ("cannot write <path>: <error>").
std::string writeOverview(const platform::Bitmap& overview, const std::string& path);

} // namespace tools
