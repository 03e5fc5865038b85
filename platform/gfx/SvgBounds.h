#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How much an SVG document may ask of its renderer. The renderer's work grows
// with the elements, its stack with their nesting and with the chain of patterns,
// masks, markers and uses each drawing pulls in, and its memory with the pictures
// embedded in it: each is bounded before the document is handed over.
struct SvgLimits {
    int maxElements = 10000;
    int maxDepth = 64;
    // Links followed one inside another: a fill of a pattern whose content fills
    // with another pattern is a chain of two.
    int maxReferenceChain = 16;
    // Pixels of each embedded picture and of all of them together, by their headers.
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
