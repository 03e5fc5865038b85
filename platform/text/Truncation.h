#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <functional>

namespace platform {

// The text itself when it `fits`; else cut by the mode (at its head, middle or
// tail, between code points) with an ellipsis in the cut, keeping as much as
// still fits.
AttributedString truncated(const AttributedString& text, LineBreakMode mode,
                           const std::function<bool(const AttributedString&)>& fits);

// The longest start of the text's first `withinBytes` bytes that `fits` with an
// ellipsis after it (white space before the ellipsis dropped): the last line a
// line limit keeps, cut at its tail.
AttributedString truncatedTail(const AttributedString& text, std::size_t withinBytes,
                               const std::function<bool(const AttributedString&)>& fits);

} // namespace platform
