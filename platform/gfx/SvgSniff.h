#pragma once

#include <string_view>

namespace platform {

// Whether the system's picture loaders would take data beginning with `head` (its
// first few kilobytes) for an SVG document: a compressed stream, text in markup, or
// anything that holds an SVG root element, which their SVG loader looks for
// anywhere in the head.
bool startsLikeSvg(std::string_view head);

} // namespace platform
