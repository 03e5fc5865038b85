#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextLayout.h"

#include <cstddef>

namespace platform {

// Text laid out in at most `lines` lines of `width` (0: no limit), as a label
// or a text container with a line limit shows it. With `truncatesLast`, text
// that runs on past the last line ends that line in an ellipsis; the lines past
// the limit are never drawn or measured either way.
TextLayout limitedLayout(const AttributedString& text, double width, std::size_t lines, bool truncatesLast);

// The text as one line `width` wide shows it in `mode`: a truncating mode cuts
// a line that runs past the width where it says, with an ellipsis in the cut;
// wrapping and clipping leave the text whole.
AttributedString cutToWidth(const AttributedString& text, LineBreakMode mode, double width);

} // namespace platform
