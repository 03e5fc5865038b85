/*
 * Builds the bytes the paste checks put on the pasteboard: small pictures encoded on the spot, a
 * fixed WebP, and short or oversize strings that need no valid picture. An encoder without a
 * result leaves its sample empty, so users must allow for that.
 */
#include "notch-surface/selfcheck/PasteSamples.h"

#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/gfx/BmpWriter.h"
#include "platform/gfx/GifWriter.h"
#include "platform/gfx/HeicWriter.h"
#include "platform/gfx/JpegWriter.h"
#include "platform/gfx/PngEncoding.h"
#include "platform/gfx/TiffWriter.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace notch::selfcheck {
namespace {

constexpr int tealSide = 400;
constexpr double sampleQuality = 0.9;

// Clamps each channel to 0–1 before scaling, so it cannot spill into its neighbour: 0.5 gives
// 127.5, rounded to 128, and 1.2 gives 255.
std::uint32_t opaqueArgb(const platform::Color& colour) {
    auto channel = [](double c) { return static_cast<std::uint32_t>(std::lround(std::fmin(std::fmax(c, 0.0), 1.0) * 255)); };
    return 0xff000000u | (channel(colour.red) << 16) | (channel(colour.green) << 8) | channel(colour.blue);
}

// A lossless WebP of one pixel: the RIFF header, a VP8L chunk of 8 bytes whose
// size fields say 1 by 1 without alpha, and five single-symbol prefix codes.
std::string smallestWebp() {
    static constexpr unsigned char bytes[] = {'R', 'I', 'F',  'F', 0x14, 0, 0,    0, 'W', 'E', 'B', 'P',  'V',  'P',
                                              '8', 'L', 0x08, 0,   0,    0, 0x2f, 0, 0,   0,   0,   0x88, 0x88, 0x08};
    // The explicit length is needed because the bytes contain zeros, at which a plain C string
    // would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

} // namespace

PasteSamples makePasteSamples() {
    PasteSamples samples;
    const std::uint32_t red = 0xffff0000u;
    samples.redTiff = platform::encodeTiff(&red, 1, 1).value_or("");
    // One row is one pixel of 4 bytes, hence sizeof as the row length.
    samples.redPng = platform::pngOfArgb(reinterpret_cast<const unsigned char*>(&red), sizeof red, 1, 1);

    const std::vector<std::uint32_t> teal(static_cast<std::size_t>(tealSide) * tealSide, opaqueArgb(Tokens().teal));
    samples.tealTiff = platform::encodeTiff(teal.data(), tealSide, tealSide).value_or("");
    samples.jpeg = platform::encodeJpeg(teal.data(), tealSide, tealSide, sampleQuality).value_or("");
    samples.gif = platform::encodeGif(teal.data(), tealSide, tealSide).value_or("");
    samples.bmp = platform::encodeBmp(teal.data(), tealSide, tealSide).value_or("");
    samples.heic = platform::encodeHeic(teal.data(), tealSide, tealSide, sampleQuality).value_or("");
    samples.webp = smallestWebp();

    samples.pdf = "%PDF-1.4\n%\u2026";
    samples.pdfLine = samples.pdf + "\n";
    samples.postScript = "%!PS";
    // One byte past the limit, the smallest size that must be refused.
    samples.oversize.assign(Surface::maxPastedImageBytes + 1, '\0');
    return samples;
}

} // namespace notch::selfcheck
