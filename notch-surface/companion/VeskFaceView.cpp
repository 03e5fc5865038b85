/*
 * Draws the companion's face with its halo, unread dot and muted badge, layered from back to
 * front. The owner sets the public fields and drives step; draw reads them and leaves the face
 * itself to the static paint.
 */
#include "notch-surface/companion/VeskFaceView.h"

#include "notch-surface/wire/HexColor.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Symbol.h"

#include <algorithm>
#include <cmath>

namespace notch {

VeskFaceView::VeskFaceView(const platform::Rect& frame) : platform::View(frame) { setAccessibilityElement(false); }

void VeskFaceView::paint(platform::GraphicsContext& context, const platform::Rect& rect, const VeskFaceAsset* asset, double t) {
    if (!asset) return;
    if (asset->motion) {
        asset->motion->draw(context, rect, 1, t, false);
        return;
    }
    // hexColor is dereferenced without a test, so the literal must stay a valid colour.
    if (asset->fallback) context.drawImage(tint(*asset->fallback, *hexColor("#f3f3ef")), rect);
}

platform::Image VeskFaceView::tint(const platform::Image& image, const platform::Color& color) { return image.tinted(color); }

platform::Rect VeskFaceView::unreadDot(const platform::Rect& face) {
    // Never under 7 across: a face 10 wide would give 3.8. The square reaches 1 past the right
    // edge and 1 past minY, and its rim adds 2 more, all within pad.
    double d = std::max(0.38 * face.width, 7.0);
    return {face.maxX() + 1 - d, face.minY() - 1, d, d};
}

platform::Rect VeskFaceView::mutedBadge(const platform::Rect& face) {
    // Never under 11 across; the square reaches 4 past maxX and 3 past maxY, and the rim adds 1.5.
    double d = std::max(0.6 * face.width, 11.0);
    return {face.maxX() + 4 - d, face.maxY() + 3 - d, d, d};
}

bool VeskFaceView::step(double, double) {
    if (!haloOn) return false;
    setNeedsDisplay(true);
    return true;
}

// Asks for a redraw whatever the halo does, which step no longer does once haloOn is false.
void VeskFaceView::settle(double) { setNeedsDisplay(true); }

void VeskFaceView::draw(platform::GraphicsContext& context, const platform::Rect&) {
    platform::Rect face = bounds().insetBy(pad, pad);
    if (!(face.width > 2)) return;
    double w = haloWidth(haloAmp);
    if (haloOn && w > 0.25) {
        // Moving the oval out by half the line width puts the stroke's inner edge on the inset
        // circle, so the ring grows outwards. At level 1 it is 7 wide, which still fits in pad.
        platform::Rect ring = face.insetBy(0.058 * face.width, 0.058 * face.height).insetBy(-w / 2, -w / 2);
        platform::Path oval;
        oval.addEllipse(ring);
        context.stroke(oval, platform::Color::grey(1, 0.28), w);
    }
    // The lock keeps the asset alive while it is painted. If it is gone, paint gets null and draws
    // nothing, but the dot and badge still appear.
    auto held = asset.lock();
    paint(context, face, held.get(), reducedMotion ? 0 : motionTime);
    if (unread) {
        platform::Rect dot = unreadDot(face);
        platform::Path rim, fill;
        rim.addEllipse(dot.insetBy(-2, -2));
        fill.addEllipse(dot);
        context.fill(rim, platform::Color::black());
        context.fill(fill, *hexColor("#f5f5f6"));
    }
    if (muted) {
        platform::Rect badge = mutedBadge(face);
        platform::Path rim, fill;
        rim.addEllipse(badge.insetBy(-1.5, -1.5));
        fill.addEllipse(badge);
        context.fill(rim, platform::Color::black());
        context.fill(fill, *hexColor("#0b0b0c"));
        double size = badge.width / 2;
        if (auto symbol = platform::Symbol::named("mic.slash.fill", size, platform::Symbol::Weight::semibold)) {
            platform::Size natural = symbol->size();
            symbol->draw(context,
                         {badge.midX() - natural.width / 2, badge.midY() - natural.height / 2, natural.width, natural.height},
                         platform::Color::white());
        }
    }
}

} // namespace notch
