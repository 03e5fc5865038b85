#include "tools/screen-ocr/BoxDownscaler.h"

#include <algorithm>

namespace tools {

PixelSize boundedSize(int width, int height, int maxEdge) {
    int longer = std::max(width, height);
    if (longer <= maxEdge) return {width, height};
    double scale = static_cast<double>(maxEdge) / longer;
    return {std::max(1, static_cast<int>(width * scale + 0.5)), std::max(1, static_cast<int>(height * scale + 0.5))};
}

BoxDownscaler::BoxDownscaler(PixelSize source, PixelSize target)
    : source_(source),
      target_{std::clamp(target.width, 1, source.width), std::clamp(target.height, 1, source.height)},
      sums_(static_cast<std::size_t>(target_.width) * 3),
      counts_(static_cast<std::size_t>(target_.width)) {
    image_.width = target_.width;
    image_.height = target_.height;
    image_.rgb.reserve(static_cast<std::size_t>(target_.width) * static_cast<std::size_t>(target_.height) * 3);
}

void BoxDownscaler::addRow(const std::uint8_t* pixels, int channels) {
    if (sourceRow_ >= source_.height) return;
    // Source row y falls in target row y·H/h, source column x in target column x·W/w.
    auto rowTarget = static_cast<int>(static_cast<std::int64_t>(sourceRow_) * target_.height / source_.height);
    if (rowTarget != targetRow_) flushRow();
    const auto width = static_cast<std::int64_t>(source_.width);
    const auto targetWidth = static_cast<std::int64_t>(target_.width);
    std::int64_t column = 0;
    for (std::int64_t x = 0; x < width; ++x, pixels += channels) {
        while ((column + 1) * width <= x * targetWidth) ++column;
        unsigned alpha = channels == 4 ? pixels[3] : 255;
        std::uint64_t* sum = &sums_[static_cast<std::size_t>(column) * 3];
        if (alpha == 255) {
            for (int c = 0; c < 3; ++c) sum[c] += pixels[c];
        } else {
            for (int c = 0; c < 3; ++c) sum[c] += (pixels[c] * alpha + 255 * (255 - alpha) + 127) / 255;
        }
        ++counts_[static_cast<std::size_t>(column)];
    }
    ++sourceRow_;
}

void BoxDownscaler::flushRow() {
    for (std::size_t column = 0; column < counts_.size(); ++column) {
        std::uint64_t count = std::max<std::uint64_t>(counts_[column], 1);
        for (std::size_t c = 0; c < 3; ++c) {
            image_.rgb.push_back(static_cast<std::uint8_t>((sums_[column * 3 + c] + count / 2) / count));
        }
    }
    std::fill(sums_.begin(), sums_.end(), 0);
    std::fill(counts_.begin(), counts_.end(), 0);
    ++targetRow_;
}

DecodedImage BoxDownscaler::take() {
    while (targetRow_ < target_.height) flushRow();
    return std::move(image_);
}

} // namespace tools
