#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What an SVG document may ask of its renderer before it is handed over. The time
// and memory of a drawing are bounded by drawing it apart (platform/gfx/SvgRender.h),
// so a document is refused here only for what no drawing within those limits
// survives: a value that makes the renderer fail outright, read as the renderer
// reads it (through the document type's entities and defaults, and inside the
// documents it embeds), and a picture larger than the caller takes at all.
struct SvgLimits {
    // A convolution kernel's side: beyond it the renderer ends the process.
    int maxConvolutionOrder = 20;
    // Pixels of each embedded picture, by its header: the caller's bound on the
    // size of any picture it reads, embedded or not.
    std::int64_t maxEmbeddedPixels = std::int64_t{8192} * 8192;
    // A compressed document is inflated no further than this.
    std::size_t maxDocumentBytes = 64 * 1024 * 1024;
};

// A document within its limits: the SVG text (inflated when it came compressed),
// or the reason it is refused.
struct SvgCheck {
    std::string document;
    std::optional<std::string> fault;
    bool ok() const { return !fault; }
};
SvgCheck checkSvg(std::string_view bytes, const SvgLimits& limits = {});

} // namespace platform
