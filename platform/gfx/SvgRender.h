#pragma once

#include "platform/gfx/Rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What drawing one SVG document may take. The renderer runs in a fresh copy of
// the program, started to draw and nothing else (its start calls
// drawSvgIfStartedToDraw, platform/gfx/SvgDrawingChild.h), with these limits, so
// whatever a document holds costs the caller no more than this and cannot end it: a
// drawing that crashes, runs out of memory or of time is only a drawing that
// failed. The copy holds nothing of the caller's but the document and the answer,
// and ends when the caller ends; what it writes to its temporary folder goes when
// it ends (platform/gfx/SvgDrawingFolder.h).
struct SvgRenderLimits {
    // Processor time of the drawing. The wait for it ends after five times as much
    // real time and five seconds more, for a drawing that stopped using any.
    double seconds = 2;
    // Memory the drawing may write to beyond what the fresh copy holds at its start
    // (its data, not the address space it only reserves).
    std::size_t memoryBytes = std::size_t{512} * 1024 * 1024;
    // The most pixels of any picture the document embeds (platform/gfx/SvgBounds.h).
    std::int64_t embeddedPixels = std::int64_t{8192} * 8192;
    // Asked while waiting: true ends the drawing at once (the caller's own budget).
    std::function<bool()> stop;
};

// A drawn document: its intrinsic size and its pixels, premultiplied ARGB words
// as cairo keeps them, rows packed.
struct SvgRaster {
    Size intrinsic;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct SvgRendered {
    std::optional<SvgRaster> raster;
    // Why there is no raster, as the end of a sentence about the document.
    std::string fault;
};

// Draws an SVG document's text (platform/gfx/SvgBounds.h: svgText) scaled so its
// longer side is `longestSide` pixels; with `enlarge` false a smaller document
// keeps its own size. A document with no size, with a side larger than
// `largestSide`, or beyond the bounds of platform/gfx/SvgBounds.h (read by the
// drawing, within its limits) is not drawn. Nothing the drawing sends is used
// before all of it is found to be what a drawing sends.
SvgRendered renderSvgApart(const std::string& document, int longestSide, bool enlarge, int largestSide,
                           const SvgRenderLimits& limits = {});

} // namespace platform
