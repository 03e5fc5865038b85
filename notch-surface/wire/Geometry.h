#pragma once

#include "platform/core/Json.h"
#include "platform/gfx/Rect.h"

#include <cstdint>

namespace notch {

// The screen and notch geometry the host pushes. Every value read from a message
// is repaired by `sanitize()`, so layouts always start from a usable screen and notch.
struct Geometry {
    std::int64_t displayId = 0;
    double notchX = 0;
    double notchWidth = 0;
    double notchHeight = 0;
    platform::Rect screen;
    bool isVirtual = false; // no physical notch: the surface draws a virtual island

    // A 1512 by 982 point screen with a centred 200-point notch.
    static Geometry fallback();
    // Reads a whole "geometry" message and repairs it.
    static Geometry from(const platform::Json& message);

    void sanitize();

    bool operator==(const Geometry&) const = default;
};

} // namespace notch
