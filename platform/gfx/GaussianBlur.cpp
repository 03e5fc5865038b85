#include "platform/gfx/GaussianBlur.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <utility>

namespace platform::GaussianBlur {

namespace {

constexpr int passes = 3;
// Pixels a strip holds across: two strips of a tall window stay in the cache
// for all the passes over them.
constexpr int stripPixels = 32;

// One box pass: 2·radius + 1 taps of weight 1 and one tap of weight `alpha` at
// either end, all times `scale`.
struct BoxPass {
    int radius = 0;
    float alpha = 0;
    float scale = 1;
};

bool validSigma(double sigma) { return std::isfinite(sigma) && sigma >= 0; }

// The widened box whose variance is a third of sigma²: the widest whole box
// that is not wider, then the end taps that make up the rest.
BoxPass boxPass(double sigma) {
    const double share = sigma * sigma / passes;
    int radius = static_cast<int>(std::floor(0.5 * std::sqrt(12 * share + 1) - 0.5));
    while (radius > 0 && radius * (radius + 1.0) / 3 > share) --radius;
    while ((radius + 1.0) * (radius + 2.0) / 3 <= share) ++radius;
    const double outer = radius + 1.0;
    const double alpha = (2.0 * radius + 1) * (3 * share - radius * (radius + 1.0)) / (6 * (outer * outer - share));
    return {radius, static_cast<float>(alpha), static_cast<float>(1 / (2.0 * radius + 1 + 2 * alpha))};
}

// A strip of `height` rows of `rowLength` samples, blurred down its columns
// by all the passes, between two buffers that it keeps for the next strip.
class Strip {
public:
    Strip(const BoxPass& box) : box_(box) {}

    float* rows(int rowLength, int height) {
        rowLength_ = rowLength;
        height_ = height;
        samples_.resize(static_cast<std::size_t>(rowLength) * height);
        return samples_.data();
    }
    // Runs the passes; the blurred rows.
    const float* blurred() {
        other_.resize(samples_.size());
        for (int pass = 0; pass < passes; ++pass) {
            pass_();
            samples_.swap(other_);
        }
        return samples_.data();
    }

private:
    void pass_() {
        const int n = rowLength_;
        auto row = [&](int y) { return samples_.data() + static_cast<std::size_t>(std::clamp(y, 0, height_ - 1)) * n; };
        sums_.assign(static_cast<std::size_t>(n), 0.0f);
        float* __restrict sum = sums_.data();
        for (int k = -box_.radius; k <= box_.radius; ++k) {
            const float* __restrict r = row(k);
            for (int i = 0; i < n; ++i) sum[i] += r[i];
        }
        const float alpha = box_.alpha;
        const float scale = box_.scale;
        for (int y = 0; y < height_; ++y) {
            const float* __restrict before = row(y - box_.radius - 1);
            const float* __restrict first = row(y - box_.radius);
            const float* __restrict after = row(y + box_.radius + 1);
            float* __restrict target = other_.data() + static_cast<std::size_t>(y) * n;
            for (int i = 0; i < n; ++i) {
                target[i] = (sum[i] + alpha * (before[i] + after[i])) * scale;
                sum[i] += after[i] - first[i];
            }
        }
    }

    BoxPass box_;
    int rowLength_ = 0;
    int height_ = 0;
    std::vector<float> samples_, other_, sums_;
};

// Blurs an area `width` × `height` pixels of `C` samples each. `read(x, y, out)`
// gives the pixel at any x and y, however far outside the area (its edges are
// the reader's to carry on); `write(x, y, in)` takes each blurred pixel of the
// area. Down the columns first, strip by strip, into the area's rows turned on
// their side; then down those columns, strip by strip, to the writer. Only the
// turned rows are held whole.
template <int C, typename Read, typename Write>
void blurArea(int width, int height, double sigma, Read read, Write write) {
    const BoxPass box = boxPass(sigma);
    const int margin = reach(sigma);
    const int windowW = width + 2 * margin;
    const int windowH = height + 2 * margin;
    Strip strip(box);

    // side[x][y]: the column pass's result for window column x, area row y.
    std::vector<float> side(static_cast<std::size_t>(windowW) * height * C);
    for (int x0 = 0; x0 < windowW; x0 += stripPixels) {
        const int across = std::min(stripPixels, windowW - x0);
        float* rows = strip.rows(across * C, windowH);
        for (int y = 0; y < windowH; ++y)
            for (int x = 0; x < across; ++x)
                read(x0 + x - margin, y - margin, rows + (static_cast<std::size_t>(y) * across + x) * C);
        const float* done = strip.blurred();
        for (int x = 0; x < across; ++x)
            for (int y = 0; y < height; ++y) {
                const float* from = done + (static_cast<std::size_t>(y + margin) * across + x) * C;
                std::copy(from, from + C, side.data() + (static_cast<std::size_t>(x0 + x) * height + y) * C);
            }
    }

    for (int y0 = 0; y0 < height; y0 += stripPixels) {
        const int across = std::min(stripPixels, height - y0);
        float* rows = strip.rows(across * C, windowW);
        for (int x = 0; x < windowW; ++x) {
            const float* from = side.data() + (static_cast<std::size_t>(x) * height + y0) * C;
            std::copy(from, from + static_cast<std::size_t>(across) * C, rows + static_cast<std::size_t>(x) * across * C);
        }
        const float* done = strip.blurred();
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < across; ++y) write(x, y0 + y, done + (static_cast<std::size_t>(x + margin) * across + y) * C);
    }
}

template <int C>
void blurPlane(std::vector<float>& samples, int width, int height, double sigma) {
    const std::vector<float> source = samples;
    auto read = [&](int x, int y, float* out) {
        const float* from =
            source.data() + (static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)) * C;
        std::copy(from, from + C, out);
    };
    auto write = [&](int x, int y, const float* in) {
        std::copy(in, in + C, samples.data() + (static_cast<std::size_t>(y) * width + x) * C);
    };
    blurArea<C>(width, height, sigma, read, write);
}

std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f); }

} // namespace

int reach(double sigma) { return validSigma(sigma) ? passes * (boxPass(sigma).radius + 1) : 0; }

bool blurSamples(std::vector<float>& samples, int width, int height, int channels, double sigma) {
    if (!validSigma(sigma) || width <= 0 || height <= 0 || channels < 1 || channels > 4) return false;
    if (samples.size() != static_cast<std::size_t>(width) * height * channels) return false;
    switch (channels) {
    case 1: blurPlane<1>(samples, width, height, sigma); break;
    case 2: blurPlane<2>(samples, width, height, sigma); break;
    case 3: blurPlane<3>(samples, width, height, sigma); break;
    default: blurPlane<4>(samples, width, height, sigma); break;
    }
    return true;
}

std::optional<Bitmap> blurred(const Bitmap& source, double sigma, const PixelRect& area) {
    if (!validSigma(sigma) || area.width <= 0 || area.height <= 0 || !source.isUsable()) return std::nullopt;
    Bitmap result(area.width, area.height);
    if (!result.isUsable()) return std::nullopt;

    // Premultiplied native-endian ARGB words, four samples each; the source's
    // edge pixels carried on without end.
    cairo_surface_t* from = source.surface();
    cairo_surface_flush(from);
    const unsigned char* fromData = cairo_image_surface_get_data(from);
    const int fromStride = cairo_image_surface_get_stride(from);
    const int lastX = source.width() - 1, lastY = source.height() - 1;
    auto read = [&](int x, int y, float* out) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            fromData + static_cast<std::size_t>(std::clamp(area.y + y, 0, lastY)) * fromStride);
        const std::uint32_t pixel = row[std::clamp(area.x + x, 0, lastX)];
        for (int c = 0; c < 4; ++c) out[c] = static_cast<float>((pixel >> (8 * c)) & 0xff);
    };
    cairo_surface_t* to = result.surface();
    cairo_surface_flush(to);
    unsigned char* toData = cairo_image_surface_get_data(to);
    const int toStride = cairo_image_surface_get_stride(to);
    auto write = [&](int x, int y, const float* in) {
        // Premultiplied: no colour above its alpha, whatever the rounding.
        const std::uint8_t alpha = toByte(in[3]);
        std::uint32_t pixel = static_cast<std::uint32_t>(alpha) << 24;
        for (int c = 0; c < 3; ++c) pixel |= static_cast<std::uint32_t>(std::min(toByte(in[c]), alpha)) << (8 * c);
        reinterpret_cast<std::uint32_t*>(toData + static_cast<std::size_t>(y) * toStride)[x] = pixel;
    };
    blurArea<4>(area.width, area.height, sigma, read, write);
    cairo_surface_mark_dirty(to);
    return result;
}

std::optional<Bitmap> blurred(const Bitmap& source, double sigma) {
    return blurred(source, sigma, {0, 0, source.width(), source.height()});
}

} // namespace platform::GaussianBlur
