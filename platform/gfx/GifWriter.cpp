/*
 * Encodes a picture as a GIF with a single image, held in a string. The pixels are first reduced
 * to a palette of at most 256 colours with an index for each pixel, then written row by row
 * through giflib, whose output appendOutput gathers in the string. Alpha is dropped on the way.
 */
#include "platform/gfx/GifWriter.h"

#include <gif_lib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace platform {
namespace {

constexpr int gifMaxSide = 65535;
constexpr std::size_t paletteMax = 256;

// giflib takes any count other than the one it asked for as a failed write.
int appendOutput(GifFileType* gif, const GifByteType* bytes, int count) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
    return count;
}

struct MapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The picture's colours and each pixel's index into them.
struct Indexed {
    std::vector<std::uint32_t> palette;
    std::vector<GifPixelType> indices;
};

std::uint32_t rgbOf(std::uint32_t argb) { return argb & 0xffffff; }

// The 3-3-2 cube colour of a pixel, its index the bits themselves.
GifPixelType cubeIndex(std::uint32_t rgb) {
    // Three bits of red, three of green, two of blue: 0xff8040 gives 0xe0, 0x10 and 1, so index
    // 241, which cubeColour turns back into 0xff9155.
    return static_cast<GifPixelType>(((rgb >> 16) & 0xe0) | (((rgb >> 8) & 0xe0) >> 3) | ((rgb & 0xc0) >> 6));
}

std::uint32_t cubeColour(unsigned index) {
    auto spread = [](unsigned level, unsigned levels) { return level * 255 / (levels - 1); };
    return (spread(index >> 5, 8) << 16) | (spread((index >> 2) & 7, 8) << 8) | spread(index & 3, 4);
}

Indexed indexed(const std::uint32_t* pixels, std::size_t count) {
    Indexed result;
    result.indices.resize(count);
    std::map<std::uint32_t, GifPixelType> seen;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t rgb = rgbOf(pixels[i]);
        auto found = seen.find(rgb);
        if (found == seen.end()) {
            // Reached only by a 257th colour; a picture of exactly 256 keeps its own. The indices
            // given so far point into the dropped palette, so all are written anew.
            if (seen.size() == paletteMax) {
                // Too many colours for a palette of their own: the cube holds them all.
                result.palette.clear();
                for (unsigned c = 0; c < paletteMax; ++c) result.palette.push_back(cubeColour(c));
                for (std::size_t j = 0; j < count; ++j) result.indices[j] = cubeIndex(rgbOf(pixels[j]));
                return result;
            }
            found = seen.emplace(rgb, static_cast<GifPixelType>(seen.size())).first;
            result.palette.push_back(rgb);
        }
        result.indices[i] = found->second;
    }
    return result;
}

bool writeGif(GifFileType* gif, const Indexed& picture, int width, int height) {
    // giflib wants a power of two as the map's size: 5 colours take 3 bits and 8 entries, and no
    // pixel uses the spare ones.
    int bits = 1;
    while ((std::size_t{1} << bits) < picture.palette.size()) ++bits;
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(1 << bits, nullptr));
    if (!map) return false;
    for (std::size_t i = 0; i < picture.palette.size(); ++i) {
        map->Colors[i].Red = static_cast<GifByteType>(picture.palette[i] >> 16);
        map->Colors[i].Green = static_cast<GifByteType>(picture.palette[i] >> 8);
        map->Colors[i].Blue = static_cast<GifByteType>(picture.palette[i]);
    }
    if (EGifPutScreenDesc(gif, width, height, bits, 0, map.get()) == GIF_ERROR) return false;
    // Without a map of its own the image uses the screen's, so the screen has to be written first.
    if (EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_ERROR) return false;
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        // Widened before multiplying, as the largest sides give more pixels than an int can count.
        auto from = picture.indices.begin() + static_cast<std::ptrdiff_t>(y) * width;
        std::copy(from, from + width, line.begin());
        if (EGifPutLine(gif, line.data(), width) == GIF_ERROR) return false;
    }
    return true;
}

} // namespace

std::optional<std::string> encodeGif(const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 || width > gifMaxSide || height > gifMaxSide) return std::nullopt;
    const Indexed picture = indexed(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendOutput, &error);
    if (!gif) return std::nullopt;
    const bool written = writeGif(gif, picture, width, height);
    // Closed even after a failed write, since this also frees gif. It writes the end of the file
    // too, so the string is complete only afterwards.
    const bool closed = EGifCloseFile(gif, &error) != GIF_ERROR;
    if (!written || !closed || out.empty()) return std::nullopt;
    return out;
}

} // namespace platform
