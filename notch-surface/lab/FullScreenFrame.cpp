#include "notch-surface/lab/FullScreenFrame.h"

namespace notch::FullScreenFrame {

Picture screen() { return {*SceneCanvas::sized(screenW, screenH), {0, 0}}; }

std::optional<Picture> cropped(const platform::Rect& crop) {
    auto size = SceneCanvas::sized(crop.width, crop.height);
    if (!size) return std::nullopt;
    return Picture{*size, {crop.x, crop.y}};
}

platform::Rect inPicture(const platform::Rect& windowRect, double windowRelX, const Picture& picture) {
    return windowRect.offsetBy(windowRelX - picture.origin.x, -picture.origin.y);
}

std::optional<double> blurRadius(NotchMaterial material) {
    if (!isGlass(material)) return std::nullopt;
    // The material's blur is given in points; the screen is drawn at two pixels a point.
    return snapshotBlur(material) * SceneCanvas::scale;
}

} // namespace notch::FullScreenFrame
