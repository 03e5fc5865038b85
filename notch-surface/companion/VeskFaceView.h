#pragma once

#include "notch-surface/companion/VeskFaceAsset.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace notch {

// The companion's face in its bounds, with a halo ring that follows the voice
// during a call, an unread dot and a muted badge. Clicks pass through it.
class VeskFaceView : public platform::View {
public:
    // The margin between the bounds and the face, room for the dot, badge and ring.
    static constexpr double pad = 9;

    explicit VeskFaceView(const platform::Rect& frame = {});

    // Paints a face into `rect`: the animated body, else the tinted picture, else nothing.
    static void paint(platform::GraphicsContext& context, const platform::Rect& rect, const VeskFaceAsset* asset, double t = 0);
    // A copy of the image with every painted pixel in `color`.
    static platform::Image tint(const platform::Image& image, const platform::Color& color);

    // The decorations' squares for a face drawn in `face` (the bounds inset by pad).
    static platform::Rect unreadDot(const platform::Rect& face);
    static platform::Rect mutedBadge(const platform::Rect& face);
    // The ring's line width for a level; no ring at 0.25 or less.
    static double haloWidth(double amp) { return 7 * amp; }

    double faceAlpha() const { return isHidden() ? 0 : alphaValue(); }
    // One tick of the companion clock: redisplays and says so while the halo moves.
    bool step(double now, double dt);
    void settle(double now);

    platform::View* hitTest(platform::Point) override { return nullptr; }
    void draw(platform::GraphicsContext& context, const platform::Rect& dirtyRect) override;

    // Weak: the notch view holds the face.
    std::weak_ptr<VeskFaceAsset> asset;
    std::optional<std::string> overlay;
    bool unread = false;
    bool muted = false;
    bool haloOn = false;
    double haloAmp = 0;
    bool reducedMotion = false;
    double motionTime = 0;
};

} // namespace notch
