#include "platform/ui/EffectView.h"

#include "platform/gfx/GraphicsContext.h"
#include "platform/ui/Window.h"

#include <cairo.h>

namespace platform {

Appearance EffectView::effectiveAppearance() const {
    if (appearance) return *appearance;
    return window() ? window()->effectiveAppearance() : Appearance::aqua;
}

Color EffectView::tint() const {
    bool dark = effectiveAppearance() == Appearance::darkAqua;
    switch (material) {
    case EffectMaterial::hudWindow: return dark ? Color::grey(0.12, 0.86) : Color::grey(0.22, 0.82);
    case EffectMaterial::popover: return dark ? Color::grey(0.2, 0.84) : Color::grey(0.97, 0.86);
    case EffectMaterial::underWindowBackground: return dark ? Color::grey(0.1, 0.7) : Color::grey(0.9, 0.7);
    default: return dark ? Color::grey(0.16, 0.84) : Color::grey(0.94, 0.84);
    }
}

void EffectView::draw(GraphicsContext& context, const Rect&) {
    Rect b = bounds();
    if (b.isEmpty()) return;
    Color c = tint();
    if (!maskImage_ || maskImage_->width() <= 0 || maskImage_->height() <= 0) {
        context.fillRect(b, c);
        return;
    }
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_translate(cr, b.x, b.y);
    cairo_scale(cr, b.width / maskImage_->width(), b.height / maskImage_->height());
    cairo_mask_surface(cr, maskImage_->surface(), 0, 0);
    cairo_restore(cr);
}

} // namespace platform
