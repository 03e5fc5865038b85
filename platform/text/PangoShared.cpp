#include "platform/text/PangoShared.h"

#include "platform/core/LeakCheck.h"
#include "platform/text/DrawnVariations.h"
#include "platform/text/TextLibraries.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Made together on first use; made anew by `fontSetChanged`; cleared only by
// `releaseTextLibraries`, after which no text is laid out.
struct Shared {
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
};

Shared madeLibraries;
// Maps in use before the font set changed, kept untouched; see `fontSetChanged`.
std::vector<Shared> retiredLibraries;
std::once_flag madeOnce;

PangoContext* newContext(PangoFontMap* map) {
    PangoContext* c = pango_font_map_create_context(map);
    // Points are user units; metrics stay unhinted so layout never depends on the device.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(c, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(c, 72);
    pango_context_set_round_glyph_positions(c, FALSE);
    pango_context_set_language(c, pango_language_from_string("en"));
    return c;
}

const Shared& libraries() {
    std::call_once(madeOnce, [] {
        madeLibraries.map = pango_cairo_font_map_new();
        madeLibraries.context = newContext(madeLibraries.map);
        // A leak check at exit then sees only what was lost, not the font map's caches.
        if (leakCheckBuild()) std::atexit(releaseTextLibraries);
    });
    return madeLibraries;
}

} // namespace

PangoFontMap* sharedFontMap() { return libraries().map; }

PangoContext* sharedPangoContext() { return libraries().context; }

static void release(Shared& made) {
    if (!made.map) return;
    g_object_unref(made.context);
    // Shutting the map down empties its caches even while something still holds it:
    // a layout kept for drawing, or a font that cairo's own caches keep once drawn.
    pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(made.map));
    g_object_unref(made.map);
    made = {};
}

void releaseTextLibraries() {
    for (Shared& retired : retiredLibraries) release(retired);
    retiredLibraries.clear();
    release(madeLibraries);
}

// Pango answers each new font request on threads of its own, and each lets go of
// the request when done; when its hold is the last, because the map's caches let
// the request go first, it looks the request up in the map's table of requests.
// Emptying the caches (pango_fc_font_map_config_changed) destroys that table under
// it, and nothing tells when those threads are done. So a map once used is not
// emptied: it is kept as it is until the libraries are released, and a new map
// sees the new set.
void fontSetChanged() {
    libraries();
    retiredLibraries.push_back(std::exchange(madeLibraries, {}));
    madeLibraries.map = pango_cairo_font_map_new();
    madeLibraries.context = newContext(madeLibraries.map);
}

static PangoStretch stretchOf(int width) {
    if (width <= 50) return PANGO_STRETCH_ULTRA_CONDENSED;
    if (width <= 63) return PANGO_STRETCH_EXTRA_CONDENSED;
    if (width <= 75) return PANGO_STRETCH_CONDENSED;
    if (width <= 87) return PANGO_STRETCH_SEMI_CONDENSED;
    if (width <= 100) return PANGO_STRETCH_NORMAL;
    if (width <= 113) return PANGO_STRETCH_SEMI_EXPANDED;
    if (width <= 125) return PANGO_STRETCH_EXPANDED;
    if (width <= 150) return PANGO_STRETCH_EXTRA_EXPANDED;
    return PANGO_STRETCH_ULTRA_EXPANDED;
}

PangoFontDescription* newPangoDescription(const Font& font) {
    const FontFace& face = font.face();
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, face.family.c_str());
    pango_font_description_set_weight(d, static_cast<PangoWeight>(face.weight));
    pango_font_description_set_style(d, face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(d, stretchOf(face.width));
    double size = std::isfinite(font.pointSize()) && font.pointSize() > 0 ? font.pointSize() : 1;
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    // Always set, even when empty: a run's font must not take the axes of the
    // paragraph's font it is laid over.
    std::string text;
    for (const auto& [tag, value] : drawnVariations(font)) {
        char item[48];
        std::snprintf(item, sizeof item, "%s%c%c%c%c=%g", text.empty() ? "" : ",", char(tag >> 24), char(tag >> 16),
                      char(tag >> 8), char(tag), value);
        text += item;
    }
    pango_font_description_set_variations(d, text.c_str());
    return d;
}

} // namespace platform
