#pragma once

#include "tools/screen-ocr/DecodedImage.h"

#include <cstdint>
#include <vector>

namespace tools {

// The size an image of `width` by `height` pixels takes with its longer edge at
// most `maxEdge` pixels, the shape kept; a smaller image keeps its size.
struct PixelSize {
    int width = 0;
    int height = 0;
};
PixelSize boundedSize(int width, int height, int maxEdge);

// Shrinks a picture that arrives one row at a time, top to bottom, to a smaller
// size: each target pixel is the mean of the source pixels it covers. Only one
// target row is held while the rows arrive, so a large picture never has to be
// in memory whole.
class BoxDownscaler {
public:
    // The target is at most the source's size in each direction.
    BoxDownscaler(PixelSize source, PixelSize target);

    // The next source row: `channels` bytes a pixel, red, green, blue and, with
    // four, alpha (the pixel is then laid over white).
    void addRow(const std::uint8_t* pixels, int channels);
    // The picture, once every source row has arrived.
    DecodedImage take();

private:
    void flushRow();

    PixelSize source_;
    PixelSize target_;
    int sourceRow_ = 0;
    int targetRow_ = 0;
    std::vector<std::uint64_t> sums_;       // red, green, blue of each target pixel of the row
    std::vector<std::uint64_t> counts_;     // source pixels summed into each target pixel
    std::vector<std::size_t> columnStarts_; // first source column of each target column, then the width
    DecodedImage image_;
};

} // namespace tools
