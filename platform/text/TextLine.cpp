/*
 * Shapes a line once with HarfBuzz in the constructor, storing each glyph's index and pen
 * position, then measures their ink through a cairo scaled font. Drawing replays the stored
 * positions from the origin with the same face, size and font options, so the ink box matches what
 * is painted. Positions are kept y down, as cairo takes them; only the ink box is turned y up.
 */
#include "platform/text/TextLine.h"

#include <cairo.h>
#include <hb.h>

namespace platform {

namespace {

// Unhinted outlines, so the ink and the drawing keep the font's own geometry
// at every scale, and the same line gives the same pixels.
cairo_font_options_t* lineOptions() {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    return options;
}

} // namespace

TextLine::TextLine(const DataFont& font, std::string_view text, const Color& color) : font_(font), color_(color) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), int(text.size()), 0, int(text.size()));
    // Shaping needs a direction, so it and the script are guessed from the text; the whole line is
    // shaped as one run.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font.shaper(), buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    double x = 0, y = 0;
    glyphs_.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, codepoint holds a glyph index. HarfBuzz's y points up, hence the
        // subtraction; an x_advance of 640 moves the pen by 10.
        glyphs_.push_back({info[i].codepoint, x + pos[i].x_offset / 64.0, y - pos[i].y_offset / 64.0});
        x += pos[i].x_advance / 64.0;
        y -= pos[i].y_advance / 64.0;
    }
    advance_ = x;
    // info and pos point into the buffer, so it must outlive the loop.
    hb_buffer_destroy(buffer);

    if (glyphs_.empty()) return;
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, font.pointSize(), font.pointSize());
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = lineOptions();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(font.cairoFace(), &size, &identity, options);
    cairo_font_options_destroy(options);
    std::vector<cairo_glyph_t> cg;
    for (const auto& g : glyphs_) cg.push_back({g.index, g.x, g.y});
    cairo_text_extents_t ink;
    cairo_scaled_font_glyph_extents(scaled, cg.data(), int(cg.size()), &ink);
    cairo_scaled_font_destroy(scaled);
    if (ink.width > 0 && ink.height > 0) {
        // With y_bearing -8 and height 10 the box starts at -2, two below the baseline.
        imageBounds_ = {ink.x_bearing, -(ink.y_bearing + ink.height), ink.width, ink.height};
    }
}

void TextLine::draw(GraphicsContext& context, Point origin) const {
    if (glyphs_.empty()) return;
    cairo_t* cr = context.cairo();
    // Keeps the font, options and colour set here from leaking into the caller's later drawing.
    cairo_save(cr);
    cairo_set_font_face(cr, font_.cairoFace());
    cairo_set_font_size(cr, font_.pointSize());
    cairo_font_options_t* options = lineOptions();
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_source_rgba(cr, color_.red, color_.green, color_.blue, color_.alpha);
    std::vector<cairo_glyph_t> cg;
    cg.reserve(glyphs_.size());
    for (const auto& g : glyphs_) cg.push_back({g.index, origin.x + g.x, origin.y + g.y});
    cairo_show_glyphs(cr, cg.data(), int(cg.size()));
    cairo_restore(cr);
}

} // namespace platform
