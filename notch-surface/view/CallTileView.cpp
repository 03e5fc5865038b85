/*
 * Fills a pale disc across the view's bounds and stamps a dark phone symbol on its centre; an
 * empty frame draws nothing, and an unavailable symbol leaves the plain disc.
 */
#include "notch-surface/view/CallTileView.h"

#include "notch-surface/wire/HexColor.h"
#include "platform/gfx/Symbol.h"

namespace notch {

void CallTileView::draw(platform::GraphicsContext& g, const platform::Rect&) {
    platform::Rect r = bounds().insetBy(0.5, 0.5);
    if (r.isEmpty()) return;
    platform::Path disc;
    // Half the shorter side gives a circle only on a square; 40 by 30 becomes a capsule with
    // radius 15.
    disc.addRoundedRect(r, std::min(r.width, r.height) / 2);
    g.fill(disc, hexColor("#f5f5f6").value_or(platform::Color::white()));
    auto phone = platform::Symbol::named("phone.fill", 12, platform::Symbol::Weight::semibold);
    if (!phone) return;
    platform::Size s = phone->size();
    platform::Rect box{r.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height};
    // The symbol is tinted by painting the colour over its own pixels only.
    g.beginTransparencyGroup();
    phone->draw(g, box, platform::Color::black());
    g.save();
    g.setCompositing(platform::Compositing::sourceAtop);
    g.fillRect(box, hexColor("#0b0b0c").value_or(platform::Color::black()));
    g.restore();
    g.endTransparencyGroup(1);
}

} // namespace notch
