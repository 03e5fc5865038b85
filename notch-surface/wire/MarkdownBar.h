#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachment.h"

namespace notch {

// The small bar chart after a table value: a faint track across the width
// and a bar of `fraction` of it.
struct MarkdownBar : platform::TextAttachment {
    double fraction = 0;
};

// One attachment character carrying a bar (the fraction clamped to 0…1),
// sitting one point below the baseline.
platform::AttributedString mdBarAttachment(double fraction, double width, double height, const platform::Color& ink);

} // namespace notch
