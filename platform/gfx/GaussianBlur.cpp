#include "platform/gfx/GaussianBlur.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <utility>

namespace platform::GaussianBlur {

namespace {

constexpr int passes = 3;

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

// One pass along each row; `line` holds a row with its clamped ends.
template <int C>
void rowPass(float* samples, int width, int height, const BoxPass& box, std::vector<float>& line) {
    const int pad = box.radius + 1;
    line.resize(static_cast<std::size_t>(width + 2 * pad) * C);
    for (int y = 0; y < height; ++y) {
        float* row = samples + static_cast<std::size_t>(y) * width * C;
        for (int i = 0; i < width + 2 * pad; ++i) {
            const float* from = row + static_cast<std::size_t>(std::clamp(i - pad, 0, width - 1)) * C;
            std::copy(from, from + C, line.data() + static_cast<std::size_t>(i) * C);
        }
        float sum[C] = {};
        for (int k = pad - box.radius; k <= pad + box.radius; ++k)
            for (int c = 0; c < C; ++c) sum[c] += line[static_cast<std::size_t>(k) * C + c];
        for (int x = 0; x < width; ++x) {
            const float* before = line.data() + static_cast<std::size_t>(x) * C;        // x − radius − 1
            const float* first = before + C;                                              // x − radius
            const float* after = line.data() + static_cast<std::size_t>(x + 2 * pad) * C; // x + radius + 1
            for (int c = 0; c < C; ++c) {
                row[static_cast<std::size_t>(x) * C + c] = (sum[c] + box.alpha * (before[c] + after[c])) * box.scale;
                sum[c] += after[c] - first[c];
            }
        }
    }
}

// One pass down the columns, all columns of a row at once, from `in` to `out`.
void columnPass(const std::vector<float>& in, std::vector<float>& out, int rowLength, int height, const BoxPass& box,
                std::vector<float>& sum) {
    auto row = [&](int y) { return in.data() + static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * rowLength; };
    sum.assign(static_cast<std::size_t>(rowLength), 0.0f);
    for (int k = -box.radius; k <= box.radius; ++k) {
        const float* r = row(k);
        for (int i = 0; i < rowLength; ++i) sum[i] += r[i];
    }
    for (int y = 0; y < height; ++y) {
        const float* before = row(y - box.radius - 1);
        const float* first = row(y - box.radius);
        const float* after = row(y + box.radius + 1);
        float* target = out.data() + static_cast<std::size_t>(y) * rowLength;
        for (int i = 0; i < rowLength; ++i) {
            target[i] = (sum[i] + box.alpha * (before[i] + after[i])) * box.scale;
            sum[i] += after[i] - first[i];
        }
    }
}

void rowPasses(std::vector<float>& samples, int width, int height, int channels, const BoxPass& box) {
    std::vector<float> line;
    for (int pass = 0; pass < passes; ++pass) {
        switch (channels) {
        case 1: rowPass<1>(samples.data(), width, height, box, line); break;
        case 2: rowPass<2>(samples.data(), width, height, box, line); break;
        case 3: rowPass<3>(samples.data(), width, height, box, line); break;
        default: rowPass<4>(samples.data(), width, height, box, line); break;
        }
    }
}

void columnPasses(std::vector<float>& samples, int rowLength, int height, const BoxPass& box) {
    std::vector<float> other(samples.size());
    std::vector<float> sum;
    for (int pass = 0; pass < passes; ++pass) {
        columnPass(samples, other, rowLength, height, box, sum);
        samples.swap(other);
    }
}

std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

} // namespace

int reach(double sigma) { return validSigma(sigma) ? passes * (boxPass(sigma).radius + 1) : 0; }

bool blurSamples(std::vector<float>& samples, int width, int height, int channels, double sigma) {
    if (!validSigma(sigma) || width <= 0 || height <= 0 || channels < 1 || channels > 4) return false;
    if (samples.size() != static_cast<std::size_t>(width) * height * channels) return false;
    const BoxPass box = boxPass(sigma);
    rowPasses(samples, width, height, channels, box);
    columnPasses(samples, width * channels, height, box);
    return true;
}

std::optional<Bitmap> blurred(const Bitmap& source, double sigma, const PixelRect& area) {
    if (!validSigma(sigma) || area.width <= 0 || area.height <= 0 || !source.isUsable()) return std::nullopt;
    Bitmap result(area.width, area.height);
    if (!result.isUsable()) return std::nullopt;

    // The area and the blur's reach around it, read with the source's edges
    // carried on; rows first over that window, then columns over the area's.
    const int margin = reach(sigma);
    const int windowW = area.width + 2 * margin;
    const int windowH = area.height + 2 * margin;
    cairo_surface_t* from = source.surface();
    cairo_surface_flush(from);
    const unsigned char* fromData = cairo_image_surface_get_data(from);
    const int fromStride = cairo_image_surface_get_stride(from);
    std::vector<float> window(static_cast<std::size_t>(windowW) * windowH * 4);
    for (int y = 0; y < windowH; ++y) {
        const int sy = std::clamp(area.y - margin + y, 0, source.height() - 1);
        const auto* row = reinterpret_cast<const std::uint32_t*>(fromData + static_cast<std::size_t>(sy) * fromStride);
        float* out = window.data() + static_cast<std::size_t>(y) * windowW * 4;
        for (int x = 0; x < windowW; ++x) {
            const std::uint32_t pixel = row[std::clamp(area.x - margin + x, 0, source.width() - 1)];
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = static_cast<float>((pixel >> (8 * c)) & 0xff);
        }
    }
    const BoxPass box = boxPass(sigma);
    rowPasses(window, windowW, windowH, 4, box);

    std::vector<float> columns(static_cast<std::size_t>(area.width) * windowH * 4);
    for (int y = 0; y < windowH; ++y) {
        const float* start = window.data() + (static_cast<std::size_t>(y) * windowW + margin) * 4;
        std::copy(start, start + static_cast<std::size_t>(area.width) * 4,
                  columns.data() + static_cast<std::size_t>(y) * area.width * 4);
    }
    window = {};
    columnPasses(columns, area.width * 4, windowH, box);

    cairo_surface_t* to = result.surface();
    cairo_surface_flush(to);
    unsigned char* toData = cairo_image_surface_get_data(to);
    const int toStride = cairo_image_surface_get_stride(to);
    for (int y = 0; y < area.height; ++y) {
        const float* in = columns.data() + static_cast<std::size_t>(y + margin) * area.width * 4;
        auto* row = reinterpret_cast<std::uint32_t*>(toData + static_cast<std::size_t>(y) * toStride);
        for (int x = 0; x < area.width; ++x) {
            // Premultiplied: no colour above its alpha, whatever the rounding.
            const std::uint8_t alpha = toByte(in[x * 4 + 3]);
            std::uint32_t pixel = static_cast<std::uint32_t>(alpha) << 24;
            for (int c = 0; c < 3; ++c) pixel |= static_cast<std::uint32_t>(std::min(toByte(in[x * 4 + c]), alpha)) << (8 * c);
            row[x] = pixel;
        }
    }
    cairo_surface_mark_dirty(to);
    return result;
}

std::optional<Bitmap> blurred(const Bitmap& source, double sigma) {
    return blurred(source, sigma, {0, 0, source.width(), source.height()});
}

} // namespace platform::GaussianBlur
