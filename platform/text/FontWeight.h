#pragma once

namespace platform {

// Font weights on the OpenType scale (100 to 900).
enum class FontWeight : int {
    ultraLight = 100,
    thin = 200,
    light = 300,
    regular = 400,
    medium = 500,
    semibold = 600,
    bold = 700,
    heavy = 800,
    black = 900,
};

} // namespace platform
