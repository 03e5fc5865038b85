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
    : source_(source), target_{std::clamp(target.width, 1, source.width), std::clamp(target.height, 1, source.height)},
      sums_(static_cast<std::size_t>(target_.width) * 3), counts_(static_cast<std::size_t>(target_.width)),
      columnStarts_(static_cast<std::size_t>(target_.width) + 1) {
    // Target column c covers the source columns x with x·W/w = c: from ⌈c·w/W⌉ on.
    const auto width = static_cast<std::uint64_t>(source_.width);
    const auto targetWidth = static_cast<std::uint64_t>(target_.width);
    for (std::size_t c = 0; c < columnStarts_.size(); ++c) columnStarts_[c] = (c * width + targetWidth - 1) / targetWidth;
    image_.width = target_.width;
    image_.height = target_.height;
    image_.rgb.reserve(static_cast<std::size_t>(target_.width) * static_cast<std::size_t>(target_.height) * 3);
}

void BoxDownscaler::addRow(const std::uint8_t* pixels, int channels) {
    if (sourceRow_ >= source_.height) return;
    // Source row y falls in target row y·H/h, source column x in target column x·W/w.
    auto rowTarget = static_cast<int>(static_cast<std::int64_t>(sourceRow_) * target_.height / source_.height);
    if (rowTarget != targetRow_) flushRow();
    for (std::size_t column = 0; column < counts_.size(); ++column) {
        const std::uint8_t* pixel = pixels + columnStarts_[column] * static_cast<std::size_t>(channels);
        const std::uint8_t* end = pixels + columnStarts_[column + 1] * static_cast<std::size_t>(channels);
        std::uint64_t red = 0, green = 0, blue = 0;
        for (; pixel < end; pixel += channels) {
            unsigned alpha = channels == 4 ? pixel[3] : 255;
            if (alpha == 255) {
                red += pixel[0];
                green += pixel[1];
                blue += pixel[2];
            } else {
                unsigned white = 255 * (255 - alpha) + 127;
                red += (pixel[0] * alpha + white) / 255;
                green += (pixel[1] * alpha + white) / 255;
                blue += (pixel[2] * alpha + white) / 255;
            }
        }
        sums_[column * 3] += red;
        sums_[column * 3 + 1] += green;
        sums_[column * 3 + 2] += blue;
        counts_[column] += columnStarts_[column + 1] - columnStarts_[column];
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
