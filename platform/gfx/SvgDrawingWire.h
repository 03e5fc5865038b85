#pragma once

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
};
std::string orderText(const Order& order);
// The order in `text`, or nothing when the text is not one orderText made.
std::optional<Order> orderFrom(const char* text);

enum class Outcome : std::int32_t { drawn, noSize, tooLarge, undecodable };

// What the child sends first, every byte of it set; the pixels follow when it drew.
struct Header {
    double width = 0;
    double height = 0;
    std::int32_t rasterWidth = 0;
    std::int32_t rasterHeight = 0;
    Outcome outcome = Outcome::undecodable;
    std::int32_t unused = 0;
};
static_assert(sizeof(Header) == 2 * sizeof(double) + 4 * sizeof(std::int32_t), "a header has no padding");

// True once the program's start has passed drawSvgIfStartedToDraw: only then does a
// fresh copy of it know to draw.
bool programStartsDrawings();

} // namespace platform::svgwire
