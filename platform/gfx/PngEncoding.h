#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The PNG file of premultiplied native-endian 32-bit ARGB pixels: 8-bit RGBA
// with straight alpha, rows `stride` bytes apart. Built for speed over size:
// each row is "sub"-filtered and packed with fixed codes, runs of zeros as
// repeats, which suits pictures of flat fills and gradients across rows.
std::string pngOfArgb(const unsigned char* pixels, std::size_t stride, int width, int height);

} // namespace platform
