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

// What an SVG renderer draws of bytes it embeds with `mediaType` (none: the kind is
// told by the bytes), as it draws them: with the system's picture loaders, the one
// the type names as they match types (without regard to case), else the one their
// own reading of the bytes picks.

// The size of the picture, read from its header where the format allows. Nothing
// for bytes the loaders would not take as a picture, nor for an SVG document or
// bytes that may be one: their SVG loader reads a document whole, so a document is
// first read as one (embeddedDrawnExtent then gives its size).
std::optional<PictureExtent> embeddedPictureExtent(std::string_view bytes, const std::optional<std::string>& mediaType);

// The size it is drawn at, whatever it is: a picture's, or an SVG document's own
// size as their SVG loader draws it, which parses the document (`sizedHead`, when
// given, in its place: a document of the start of this one that fixes its size)
// but draws none of it. Nothing when no loader would take the bytes.
std::optional<PictureExtent> embeddedDrawnExtent(std::string_view bytes, const std::optional<std::string>& mediaType,
                                                 const std::string& sizedHead = {});

} // namespace platform
