#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct PictureExtent {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t pixels() const { return width * height; }
};

// The size of the picture an SVG renderer decodes from bytes it embeds with
// `mediaType` (none: the kind is told by the bytes), read by the system's picture
// loaders as the renderer reads them, from the picture's header where the format
// allows. Nothing when the loaders would not take the bytes as a picture: another
// SVG document among them, which is read as a document instead.
std::optional<PictureExtent> embeddedPictureExtent(std::string_view bytes, const std::optional<std::string>& mediaType);

} // namespace platform
