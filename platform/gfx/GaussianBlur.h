#pragma once

#include "platform/gfx/Bitmap.h"

#include <optional>
#include <vector>

namespace platform {

// A rectangle of whole device pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// A Gaussian blur of standard deviation `sigma` pixels over a picture whose
// edge pixels run on without end. It is separable and made of three passes
// each way of a box widened by one fractional tap at either end, whose
// variances add up to sigma² exactly, so its cost does not grow with sigma.
namespace GaussianBlur {

// How far in pixels the blur reaches on each side: beyond it a pixel has no weight.
int reach(double sigma);

// Blurs rows of `width` pixels of `channels` interleaved float samples in place.
// False, leaving the samples alone, when the sizes do not match the samples or
// sigma is not a finite number of at least 0.
bool blurSamples(std::vector<float>& samples, int width, int height, int channels, double sigma);

// The part `area` (in the source's pixels, and reaching past its edges if need
// be) of the blurred source, as a bitmap the size of `area`. None when sigma is
// not a finite number of at least 0, the area is empty, or the pixels cannot be had.
std::optional<Bitmap> blurred(const Bitmap& source, double sigma, const PixelRect& area);
// The whole source blurred.
std::optional<Bitmap> blurred(const Bitmap& source, double sigma);

} // namespace GaussianBlur

} // namespace platform
