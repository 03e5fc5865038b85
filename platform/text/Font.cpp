/*
 * Makes immutable font values and measures them. The factories find a face, the with... methods
 * build a new Font from the old state with one part changed, and the constructor writes the
 * description that metrics() uses as its cache key. Line metrics come from Pango, glyph bounds
 * from the font file through FreeType, and both go by drawnVariations or by a description made for
 * Pango.
 */
#include "platform/text/Font.h"

#include "platform/text/DrawnVariations.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/FreeTypeLibrary.h"
#include "platform/text/PangoShared.h"

#include <ft2build.h>
#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>

namespace platform {
namespace {

constexpr const char* interFamily = "Inter";
constexpr const char* monoFamily = "DejaVu Sans Mono";
constexpr const char* serifFamily = "DejaVu Serif";
constexpr const char* emojiFamily = "Noto Color Emoji";

// Held for the whole of metrics(), so it guards the memo and that method's use of the shared Pango
// objects. It is not recursive: nothing metrics() calls may call metrics() again.
std::mutex metricsMutex;

} // namespace

Font::Font(std::shared_ptr<const FontFace> face, double size, std::vector<Variation> variations,
           std::vector<std::string> features) {
    // Made before the state, whose initializers move the face and both lists away. The face is
    // dereferenced here, so it must not be null.
    std::string description = describe(*face, size, variations, features);
    state_ = std::make_shared<const State>(
        State{std::move(face), size, std::move(variations), std::move(features), std::move(description)});
}

std::optional<Font> Font::named(std::string_view name, double size) {
    auto face = findFace(name);
    if (!face) return std::nullopt;
    return Font(face, size);
}

Font Font::system(double size, FontWeight weight) {
    auto face = findFace(interFamily, int(weight), false);
    // This returns a Font rather than an optional, so a missing family falls back to a substitute
    // for a generic name; serifSystem and emoji give nullopt instead.
    if (!face) face = substituteFace("sans-serif", int(weight), false);
    return Font(face, size);
}

Font Font::monospacedSystem(double size, FontWeight weight) {
    auto face = findFace(monoFamily, int(weight), false);
    if (!face) face = substituteFace("monospace", int(weight), false);
    return Font(face, size);
}

std::optional<Font> Font::serifSystem(double size) {
    auto face = findFace(serifFamily, 400, false);
    if (!face) return std::nullopt;
    return Font(face, size);
}

std::optional<Font> Font::emoji(double size) {
    auto face = findFace(emojiFamily, 400, false);
    if (!face) return std::nullopt;
    return Font(face, size);
}

int Font::weight() const {
    // A weight set on the axis wins over the face's own, so a 400 face with wght at 650.4 reports
    // 650 and counts as bold.
    for (const auto& [tag, value] : state_->variations)
        if (tag == fontTag("wght")) return static_cast<int>(std::lround(value));
    return state_->face->weight;
}

// An optical size set by hand stays as it was, while the one drawnVariations supplies follows the
// new size.
Font Font::withSize(double size) const { return Font(state_->face, size, state_->variations, state_->features); }

Font Font::withFeature(const std::string& tag) const {
    auto features = state_->features;
    // Adding a feature twice gives an equal font. Order still counts in equality and in the
    // description.
    if (std::find(features.begin(), features.end(), tag) == features.end()) features.push_back(tag);
    return Font(state_->face, state_->size, state_->variations, std::move(features));
}

Font Font::withVariation(std::uint32_t tag, double value, double size) const {
    auto variations = state_->variations;
    auto it = std::find_if(variations.begin(), variations.end(), [tag](const Variation& v) { return v.first == tag; });
    // Replacing in place keeps one entry for the tag and leaves the order of the others, on which
    // equality depends.
    if (it != variations.end())
        it->second = value;
    else
        variations.emplace_back(tag, value);
    return Font(state_->face, size, std::move(variations), state_->features);
}

Font Font::withBoldTrait() const {
    if (state_->face->weight >= 700) return *this;
    auto face = findFace(state_->face->family, 700, state_->face->italic);
    // The face found is checked, not assumed bold: one of weight 500 leaves the font unchanged,
    // one of 600 passes, the same bound as isBold. The italic flag goes into the lookup so that
    // trait is asked for too.
    if (!face || face->weight < 600) return *this;
    return Font(face, state_->size, state_->variations, state_->features);
}

Font Font::withItalicTrait() const {
    if (state_->face->italic) return *this;
    auto face = findFace(state_->face->family, state_->face->weight, true);
    if (!face || !face->italic) return *this;
    return Font(face, state_->size, state_->variations, state_->features);
}

FontMetrics Font::metrics() const {
    static std::map<std::string, FontMetrics> memo;
    const std::string& key = description();
    std::lock_guard lock(metricsMutex);
    // The key holds face name, size, weight, axes and features, so each variant of a font gets its
    // own entry, which stays for the life of the process.
    if (auto it = memo.find(key); it != memo.end()) return it->second;

    FontMetrics m;
    PangoFontDescription* desc = newPangoDescription(*this);
    PangoFont* font = pango_font_map_load_font(sharedFontMap(), sharedPangoContext(), desc);
    if (font) {
        PangoFontMetrics* pm = pango_font_get_metrics(font, nullptr);
        m.ascender = pango_font_metrics_get_ascent(pm) / double(PANGO_SCALE);
        m.descender = -pango_font_metrics_get_descent(pm) / double(PANGO_SCALE);
        double height = pango_font_metrics_get_height(pm) / double(PANGO_SCALE);
        // Pango gives descent as a positive number, negated above. With ascent 15.5 and descent 4,
        // a height of 21 leaves 1.5 of leading; a smaller height, or the 0 Pango gives when it has
        // none, leaves 0.
        m.leading = std::max(0.0, height - (m.ascender - m.descender));
        pango_font_metrics_unref(pm);
        g_object_unref(font);
    }
    pango_font_description_free(desc);
    double scale = state_->size / state_->face->unitsPerEm;
    m.xHeight = state_->face->xHeightUnits * scale;
    m.capHeight = state_->face->capHeightUnits * scale;
    m.boundingHeight = state_->face->bboxHeightUnits * scale;
    // A face that records no x-height or cap height is measured by its own x and H; without those
    // glyphs the value stays as it was.
    if (m.xHeight <= 0) {
        if (auto x = glyphBounds(U'x')) m.xHeight = x->height;
    }
    if (m.capHeight <= 0) {
        if (auto h = glyphBounds(U'H')) m.capHeight = h->height;
    }
    memo[key] = m;
    return m;
}

double Font::defaultLineHeight() const {
    FontMetrics m = metrics();
    // The descender is negative, so subtracting adds it: 15.5 and -4 make 19.5. Leading is left
    // out.
    return m.ascender - m.descender;
}

std::optional<Rect> Font::glyphBounds(char32_t c) const {
    if (state_->face->file.empty()) return std::nullopt;
    FreeTypeLibrary freeType;
    FT_Face ft = nullptr;
    // The low 16 bits pick the face within the file; FreeType reads the higher ones as a named
    // instance, and the axis settings are applied below instead.
    if (FT_New_Face(freeType.handle(), state_->face->file.c_str(), state_->face->index & 0xffff, &ft) != 0) return std::nullopt;
    std::optional<Rect> bounds;
    const std::vector<Variation> drawn = drawnVariations(*this);
    if (!drawn.empty() && FT_HAS_MULTIPLE_MASTERS(ft)) {
        FT_MM_Var* mm = nullptr;
        if (FT_Get_MM_Var(ft, &mm) == 0) {
            // FreeType takes one coordinate per axis in the face's order, so each starts at its
            // default and settings for axes the face lacks match nothing. Values are 16.16 fixed
            // point: 14.5 becomes 950272.
            std::vector<FT_Fixed> coords(mm->num_axis);
            for (FT_UInt i = 0; i < mm->num_axis; ++i) {
                coords[i] = mm->axis[i].def;
                for (const auto& [tag, value] : drawn)
                    if (tag == mm->axis[i].tag) coords[i] = static_cast<FT_Fixed>(value * 65536.0);
            }
            FT_Set_Var_Design_Coordinates(ft, mm->num_axis, coords.data());
            FT_Done_MM_Var(freeType.handle(), mm);
        }
    }
    FT_UInt glyph = FT_Get_Char_Index(ft, c);
    // Glyph 0 stands for a missing character. The metrics load in font units, hence the scale
    // below.
    if (glyph != 0 && FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        double scale = state_->size / (ft->units_per_EM > 0 ? ft->units_per_EM : 1000);
        const FT_Glyph_Metrics& gm = ft->glyph->metrics;
        // The bottom edge is the top bearing less the height. At 14 points with 2000 units per em,
        // a top of 1400 and height of 1420 give y -0.14 and height 9.94.
        bounds = Rect{gm.horiBearingX * scale, (gm.horiBearingY - gm.height) * scale, gm.width * scale, gm.height * scale};
    }
    FT_Done_Face(ft);
    return bounds;
}

namespace {

// As "%.6g" would write it, without printf's locale machinery: every font made describes itself.
void appendShortNumber(std::string& text, double value) {
    // Six significant digits with sign, point and exponent fit well within 32 characters, so the
    // conversion cannot run out of room.
    char digits[32];
    auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    text.append(digits, written.ptr);
}

} // namespace

std::string Font::describe(const FontFace& face, double size, const std::vector<Variation>& variations,
                           const std::vector<std::string>& features) {
    // A result reads like "Inter-Regular 17 w400 wght=600 +tnum".
    std::string text = face.postscriptName.empty() ? face.family : face.postscriptName;
    text += ' ';
    appendShortNumber(text, size);
    text += " w";
    text += std::to_string(face.weight);
    if (face.italic) text += " italic";
    for (const auto& [tag, value] : variations) {
        // Unpacks the tag high byte first, the reverse of fontTag. The array has no terminating
        // zero, so its size is passed along.
        const char name[] = {' ', char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), '='};
        text.append(name, sizeof name);
        appendShortNumber(text, value);
    }
    for (const std::string& feature : features) text += " +" + feature;
    return text;
}

bool Font::operator==(const Font& other) const {
    const State& a = *state_;
    const State& b = *other.state_;
    // Faces loaded separately still match when they come from the same file and index.
    return (a.face == b.face || (a.face->file == b.face->file && a.face->index == b.face->index)) && a.size == b.size &&
           a.variations == b.variations && a.features == b.features;
}

} // namespace platform
