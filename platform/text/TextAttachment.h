#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"

#include <functional>

namespace platform {

// An inline image that takes the place of one character (U+FFFC). `bounds` is
// relative to the baseline with y up, as text attachments are placed: a
// negative y sits below the baseline. The image is drawn on demand into `frame`.
struct TextAttachment {
    virtual ~TextAttachment() = default;
    Rect bounds;
    std::function<void(GraphicsContext&, const Rect& frame)> draw;
};

} // namespace platform
