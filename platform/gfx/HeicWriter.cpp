/*
 * Encodes a picture to HEIC in memory through libheif. The ARGB words are first repacked as an RGB
 * image, which the HEVC encoder compresses into a context; the context is then written out through
 * a callback that appends to a string. Handles are owned by smart pointers from the moment they
 * are obtained, so a failure at any step returns nothing and still releases what was made.
 */
#include "platform/gfx/HeicWriter.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform {
namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderRelease {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};

// The writer's userdata is the result string. Appending, rather than assigning, keeps earlier
// bytes should the library deliver the file in pieces.
heif_error appendOutput(heif_context*, const void* data, size_t size, void* userdata) {
    static_cast<std::string*>(userdata)->append(static_cast<const char*>(data), size);
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

bool ok(const heif_error& error) { return error.code == heif_error_Ok; }

// The pixels as interleaved 8-bit RGB in a new image.
std::unique_ptr<heif_image, ImageRelease> rgbImage(const std::uint32_t* pixels, int width, int height) {
    heif_image* raw = nullptr;
    if (!ok(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &raw))) return nullptr;
    // Owned at once, so that the early returns below release it.
    std::unique_ptr<heif_image, ImageRelease> image(raw);
    if (!ok(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8))) return nullptr;
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    if (!plane) return nullptr;
    for (int y = 0; y < height; ++y) {
        // The library chooses the stride, which may exceed 3 × width, so rows are found by it and
        // not by the width.
        std::uint8_t* row = plane + static_cast<std::ptrdiff_t>(y) * stride;
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low byte: FF102030 gives 10, then 20, then 30, and the alpha is
            // dropped.
            row[3 * x] = static_cast<std::uint8_t>(source[x] >> 16);
            row[3 * x + 1] = static_cast<std::uint8_t>(source[x] >> 8);
            row[3 * x + 2] = static_cast<std::uint8_t>(source[x]);
        }
    }
    return image;
}

} // namespace

bool heicEncoderAvailable() { return heif_have_encoder_for_format(heif_compression_HEVC) != 0; }

std::optional<std::string> encodeHeic(const std::uint32_t* pixels, int width, int height, double quality) {
    if (!pixels || width <= 0 || height <= 0 || !heicEncoderAvailable()) return std::nullopt;
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) return std::nullopt;
    heif_encoder* rawEncoder = nullptr;
    if (!ok(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder))) return std::nullopt;
    std::unique_ptr<heif_encoder, EncoderRelease> encoder(rawEncoder);
    // The library takes whole percentages: 0.8 becomes 80, and anything above 1 is held at 100.
    const int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    if (!ok(heif_encoder_set_lossy_quality(encoder.get(), percent))) return std::nullopt;
    auto image = rgbImage(pixels, width, height);
    if (!image) return std::nullopt;
    // The null arguments ask for default options and for no handle to the encoded image.
    if (!ok(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr))) return std::nullopt;
    std::string out;
    heif_writer writer{1, appendOutput};
    // A write that succeeds but yields no bytes counts as a failure too.
    if (!ok(heif_context_write(context.get(), &writer, &out)) || out.empty()) return std::nullopt;
    return out;
}

} // namespace platform
