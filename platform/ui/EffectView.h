#pragma once

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace platform {

// The materials of a visual-effect view, with the window system's raw values.
namespace EffectMaterial {
constexpr int titlebar = 3;
constexpr int selection = 4;
constexpr int menu = 5;
constexpr int popover = 6;
constexpr int sidebar = 7;
constexpr int headerView = 10;
constexpr int sheet = 11;
constexpr int windowBackground = 12;
constexpr int hudWindow = 13;
constexpr int fullScreenUI = 15;
constexpr int toolTip = 17;
constexpr int contentBackground = 18;
constexpr int underWindowBackground = 21;
constexpr int underPageBackground = 22;
} // namespace EffectMaterial

enum class BlendingMode { behindWindow = 0, withinWindow = 1 };
enum class EffectState { followsWindowActiveState = 0, active = 1, inactive = 2 };

// A view that stands for a blurred, tinted material. Nothing behind the window
// can be sampled here, so it records its settings and draws a flat tint of
// the material for its appearance, limited to the mask image when it has one.
class EffectView : public View {
public:
    explicit EffectView(const Rect& frame = {}) : View(frame) {}

    int material = EffectMaterial::windowBackground;
    BlendingMode blendingMode = BlendingMode::behindWindow;
    EffectState state = EffectState::followsWindowActiveState;
    std::optional<Appearance> appearance;

    // The mask: its alpha, stretched over the bounds, limits where the material shows.
    const std::shared_ptr<const Bitmap>& maskImage() const { return maskImage_; }
    void setMaskImage(std::shared_ptr<const Bitmap> image) { maskImage_ = std::move(image); }

    // The view's appearance, else its window's, else light.
    Appearance effectiveAppearance() const;
    // The flat colour drawn for the material in the effective appearance.
    Color tint() const;

    void draw(GraphicsContext& context, const Rect& dirtyRect) override;

private:
    std::shared_ptr<const Bitmap> maskImage_;
};

} // namespace platform
