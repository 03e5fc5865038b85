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

} // namespace platform
