#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What an SVG document may ask of its renderer. The time and memory of a drawing
// are bounded by drawing it apart (platform/gfx/SvgRender.h), so a document is
// refused only for what no drawing within those limits survives: a value that
// makes the renderer fail outright, read as the renderer reads it (through the
// document type's entities and defaults, and inside the documents it embeds), and
// a picture larger than the caller takes at all.
struct SvgLimits {
    // A convolution kernel's side: beyond it the renderer ends the process.
    int maxConvolutionOrder = 20;
    // Pixels of each embedded picture, by its header, and of each embedded document
    // at the size it is drawn: the caller's bound on the size of any picture it
    // reads, embedded or not.
    std::int64_t maxEmbeddedPixels = std::int64_t{8192} * 8192;
    // A compressed document is inflated no further than this.
    std::size_t maxDocumentBytes = 64 * 1024 * 1024;
};

// A file's bytes as the SVG text they hold (inflated when they came compressed), or
// why they cannot be: the caller's part, in time and memory linear in the text.
struct SvgText {
    std::string document;
    std::optional<std::string> fault;
    bool ok() const { return !fault; }
};
SvgText svgText(std::string_view bytes, std::size_t maxDocumentBytes = SvgLimits{}.maxDocumentBytes);

enum class SvgRefusal { convolutionOrder, embeddedPixels, entities, inflating };
// The reason, as the end of a sentence about the document.
std::string reasonFor(SvgRefusal refusal, const SvgLimits& limits);

// What reading a document for its refusal took, to compare costs by: the bytes of
// every level read, and the bytes handed to the renderer's parse to measure levels.
struct SvgReadingCost {
    std::size_t bytesRead = 0;
    std::size_t bytesMeasured = 0;
};

// What in `document` no drawing survives, or nothing. Its work grows with what the
// entities, the defaults and the embedded documents stand for, not only with the
// text, so it is read where the document is drawn, within the drawing's limits. Only
// what the renderer loads is read, each level once; a level that the renderer's parse
// would take longer than its text to read is not measured, and the drawing's limits
// bound it instead.
std::optional<SvgRefusal> svgRefusal(std::string_view document, const SvgLimits& limits, SvgReadingCost* cost = nullptr);

} // namespace platform
