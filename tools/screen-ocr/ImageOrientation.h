#pragma once

#include "tools/screen-ocr/DecodedImage.h"

#include <string_view>

namespace tools {

// The orientation tag (1 to 8) of an EXIF block, the bytes after "Exif\0\0";
// 1, upright, when it has none or cannot be read.
int exifOrientation(std::string_view tiff);

// The picture turned and mirrored as the orientation tag says, so that it stands upright.
DecodedImage oriented(const DecodedImage& image, int orientation);

} // namespace tools
