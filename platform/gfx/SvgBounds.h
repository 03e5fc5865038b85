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
// embedded in it: each is bounded before the document is handed over. So are the
// few values that multiply the work of one element: filter sizes, the segments of
// a path, the dashes of a stroke and the length of its text. What a document still
// asks beyond these counts (a large transform, say) is bounded by drawing it apart
// (platform/gfx/SvgRender.h).
struct SvgLimits {
    int maxElements = 10000;
    // Elements drawn, each once for every use that draws it again.
    std::int64_t maxDrawnElements = 100000;
    // Elements drawn through a filter, counted the same way: each is a pass over
    // its whole region.
    std::int64_t maxFilteredElements = 32;
    // A convolution kernel's side (the renderer fails beyond 20), the octaves of a
    // noise, a blur's deviation and a morphology's radius: each multiplies the work
    // done for every pixel of the region.
    double maxConvolutionOrder = 16;
    double maxTurbulenceOctaves = 10;
    double maxBlurDeviation = 256;
    double maxMorphologyRadius = 4;
    // Segments of one path, polyline or polygon: filling lines that cross costs the
    // square of their number.
    std::int64_t maxPathSegments = 10000;
    // Dashes of one stroke, by the longest its outline can be for its numbers.
    double maxDashes = 100000;
    // Characters of text, all of them, counted as the elements are: one line is laid
    // out at a cost that grows faster than its length.
    std::int64_t maxTextCharacters = 10000;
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
