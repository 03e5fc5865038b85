#pragma once

#include "notch-surface/lab/SceneCanvas.h"
#include "notch-surface/wire/NotchMaterial.h"
#include "platform/gfx/Rect.h"

#include <optional>

namespace notch {

// The geometry of a full-screen picture: the painted screen the surface hangs
// from, the part of it the picture keeps, and where the surface's rectangles
// land in it. Points with the origin at the screen's top left, y down.
namespace FullScreenFrame {

inline constexpr double screenW = 1512;
inline constexpr double screenH = 982;
// The part of the screen around the notch that the studies keep.
inline constexpr platform::Rect studyCrop{211, 0, 1090, 640};

// The picture kept of the screen: its size in points and pixels, and where it
// starts on the screen.
struct Picture {
    SceneCanvas size;
    platform::Point origin;
};

// The whole screen.
Picture screen();
// The crop's part of it; none when the crop gives no whole pixel or more than a bitmap holds.
std::optional<Picture> cropped(const platform::Rect& crop);

// A rectangle of the surface's window, on the screen at the window's place
// and then in the picture.
platform::Rect inPicture(const platform::Rect& windowRect, double windowRelX, const Picture& picture);

// The standard deviation, in screen pixels, of the blur that imitates a
// translucent material behind the surface; none for the opaque ones.
std::optional<double> blurRadius(NotchMaterial material);

} // namespace FullScreenFrame

} // namespace notch
