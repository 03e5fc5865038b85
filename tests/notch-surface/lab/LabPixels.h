#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"

#include <string>

namespace vesk::test {

// The pixels of a PNG, read back through a bitmap of its size; an empty bitmap
// when the bytes are no PNG.
inline platform::Bitmap pixelsOf(const std::string& png) {
    auto image = platform::Image::decodePng(png);
    if (!image) return platform::Bitmap(0, 0);
    platform::Bitmap bitmap(image->pixelWidth(), image->pixelHeight());
    platform::GraphicsContext context(bitmap);
    context.drawImage(*image, {0, 0, double(bitmap.width()), double(bitmap.height())});
    return bitmap;
}

} // namespace vesk::test
