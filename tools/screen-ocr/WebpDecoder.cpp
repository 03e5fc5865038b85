#include "tools/screen-ocr/WebpDecoder.h"

#include "tools/screen-ocr/BoxDownscaler.h"

#include <webp/decode.h>

namespace tools {

namespace {

// The decoder's output buffer, freed however the decode ends.
struct OutputBuffer {
    WebPDecBuffer* buffer;
    ~OutputBuffer() { WebPFreeDecBuffer(buffer); }
};

} // namespace

std::optional<DecodedImage> decodeWebp(std::string_view bytes, int maxEdge, std::int64_t maxPixels) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (WebPGetFeatures(data, bytes.size(), &config.input) != VP8_STATUS_OK) return std::nullopt;
    const int width = config.input.width;
    const int height = config.input.height;
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > maxPixels) return std::nullopt;
    // The decoder scales while it decodes, so the full size is never held.
    const PixelSize target = boundedSize(width, height, maxEdge);
    if (target.width != width || target.height != height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = target.width;
        config.options.scaled_height = target.height;
    }
    config.output.colorspace = MODE_RGBA;
    OutputBuffer output{&config.output};
    if (WebPDecode(data, bytes.size(), &config) != VP8_STATUS_OK) return std::nullopt;
    const WebPRGBABuffer& rgba = config.output.u.RGBA;
    if (config.output.width != target.width || config.output.height != target.height) return std::nullopt;
    // Same size in and out: the downscaler only lays the pixels over white.
    BoxDownscaler copy(target, target);
    for (int row = 0; row < target.height; ++row) copy.addRow(rgba.rgba + static_cast<std::ptrdiff_t>(row) * rgba.stride, 4);
    return copy.take();
}

} // namespace tools
