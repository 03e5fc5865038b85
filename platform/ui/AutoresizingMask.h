#pragma once

namespace platform {

// How a view follows changes of its superview's size; the bits keep the
// window system's numeric values. A margin or size that is flexible takes a
// share of the change.
namespace AutoresizingMask {
constexpr unsigned none = 0;
constexpr unsigned minXMargin = 1;
constexpr unsigned width = 2;
constexpr unsigned maxXMargin = 4;
constexpr unsigned minYMargin = 8;
constexpr unsigned height = 16;
constexpr unsigned maxYMargin = 32;
} // namespace AutoresizingMask

} // namespace platform
