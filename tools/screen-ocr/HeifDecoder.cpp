#include "tools/screen-ocr/HeifDecoder.h"

#include "tools/screen-ocr/BoxDownscaler.h"

#include <libheif/heif.h>

#include <memory>

namespace tools {

namespace {

struct ContextFree {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
    void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

} // namespace

bool isHeif(std::string_view head) {
    if (head.size() < 12) return false;
    return heif_check_filetype(reinterpret_cast<const std::uint8_t*>(head.data()), static_cast<int>(head.size())) ==
           heif_filetype_yes_supported;
}

std::optional<DecodedImage> decodeHeif(std::string_view bytes, int maxEdge, std::int64_t maxPixels) {
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) return std::nullopt;
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok) return std::nullopt;
    std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
    const int width = heif_image_handle_get_width(primary);
    const int height = heif_image_handle_get_height(primary);
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > maxPixels) return std::nullopt;

    std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
    heif_image* decodedImage = nullptr;
    if (heif_decode_image(primary, &decodedImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get()).code !=
        heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image, ImageRelease> image(decodedImage);
    int stride = 0;
    const std::uint8_t* pixels = heif_image_get_plane_readonly(decodedImage, heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_width(decodedImage, heif_channel_interleaved);
    const int decodedHeight = heif_image_get_height(decodedImage, heif_channel_interleaved);
    if (!pixels || decodedWidth <= 0 || decodedHeight <= 0 || static_cast<std::int64_t>(decodedWidth) * decodedHeight > maxPixels)
        return std::nullopt;
    BoxDownscaler scaler({decodedWidth, decodedHeight}, boundedSize(decodedWidth, decodedHeight, maxEdge));
    for (int row = 0; row < decodedHeight; ++row) scaler.addRow(pixels + static_cast<std::ptrdiff_t>(row) * stride, 4);
    return scaler.take();
}

} // namespace tools
