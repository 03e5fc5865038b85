#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The most pixels a picture may claim to be recoded: a bound on the memory a
// few bytes of header can ask for (the largest screens made, twice over).
inline constexpr std::int64_t recodeMaxPixels = std::int64_t{8192} * 8192;

// A TIFF picture (its first page) as PNG bytes with no extra properties,
// keeping its pixels and transparency. None when the bytes are not a TIFF
// that decodes, claim more than recodeMaxPixels, or cannot be encoded.
std::optional<std::string> tiffAsPng(std::string_view tiff);

// A picture in any format the system's image loaders read (PNG, JPEG, GIF,
// BMP, WebP…) as an uncompressed RGBA TIFF, as a desktop pasteboard offers it
// beside the original. None when the bytes do not decode or claim more than
// recodeMaxPixels.
std::optional<std::string> imageAsTiff(std::string_view picture);

} // namespace platform
