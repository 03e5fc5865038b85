#pragma once

#include "platform/gfx/SvgBounds.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What renderSvgApart (platform/gfx/SvgRender.h) and the copy of the program it
// starts to draw (platform/gfx/SvgDrawingChild.h) say to each other. Only the
// parent sets all of it: the argument list, the variable naming the parent, a
// sealed anonymous file as the document and a pipe for the answer.
namespace platform::svgwire {

// The child's descriptors: the document in, the answer out and, in a sanitizer
// build, where its findings go. Nothing else of the parent's reaches it.
constexpr int documentFd = 3;
constexpr int answerFd = 4;
constexpr int reportFd = 5;

// The child's argument list is {name, marker, the order's text}.
constexpr const char* childName = "svg-drawing";
constexpr const char* childMarker = "--draw-svg";
// Names the parent's process id, which the child checks against its own parent.
constexpr const char* parentVariable = "VESK_SVG_DRAWING";

// The seals the document file carries: nothing can change it once written.
unsigned documentSeals();

// What is asked of one drawing.
struct Order {
    int longestSide = 0;
    bool enlarge = false;
    int largestSide = 0;
    double seconds = 0;
    std::size_t memoryBytes = 0;
    // The most pixels any picture the document embeds may have.
    std::int64_t embeddedPixels = 0;
};
std::string orderText(const Order& order);
// The order in `text`, or nothing when the text is not one orderText made.
std::optional<Order> orderFrom(const char* text);

// The last four are the document's refusals (platform/gfx/SvgBounds.h), in its order.
enum class Outcome : std::int32_t {
    drawn,
    noSize,
    tooLarge,
    undecodable,
    refusedConvolution,
    refusedEmbeddedPixels,
    refusedEntities,
    refusedInflating,
};

Outcome outcomeOf(SvgRefusal refusal);
// The refusal an outcome stands for; nothing for the other outcomes.
std::optional<SvgRefusal> refusalOf(Outcome outcome);

// What the child sends first, every byte of it set; the pixels follow when it drew.
// For any outcome but a drawing or a size the document has, every number is 0.
struct Header {
    double width = 0;
    double height = 0;
    std::int32_t rasterWidth = 0;
    std::int32_t rasterHeight = 0;
    Outcome outcome = Outcome::undecodable;
    std::int32_t unused = 0;
};
static_assert(sizeof(Header) == 2 * sizeof(double) + 4 * sizeof(std::int32_t), "a header has no padding");

// The pixel size a document of `width` by `height` is drawn at.
struct RasterSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const RasterSize&) const = default;
};
RasterSize rasterSizeFor(double width, double height, const Order& order);

// Whether `header` is exactly what a drawing of `order` sends, and how many bytes of
// pixels follow it; nothing for any other header.
std::optional<std::size_t> pixelBytesAfter(const Header& header, const Order& order);

// True once the program's start has passed drawSvgIfStartedToDraw: only then does a
// fresh copy of it know to draw.
bool programStartsDrawings();

} // namespace platform::svgwire
