#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The pixel size a raster picture's header claims, read without decoding it.
struct RasterExtent {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t pixels() const { return width * height; }
};

// The size claimed by the header of a PNG, JPEG, GIF, WebP or BMP held in `bytes`
// (the start of the file is enough, up to a JPEG's frame header). Nothing for
// another format or a header cut short.
std::optional<RasterExtent> rasterExtent(std::string_view bytes);

} // namespace platform
