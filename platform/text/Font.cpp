#include "platform/text/Font.h"

#include "platform/text/FontRegistry.h"
#include "platform/text/PangoShared.h"

#include <ft2build.h>
#include FT_FREETYPE_H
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

std::mutex metricsMutex;
std::mutex glyphMutex;

} // namespace

Font::Font(std::shared_ptr<const FontFace> face, double size, std::vector<Variation> variations)
    : face_(std::move(face))
    , size_(size)
    , variations_(std::move(variations))
    , description_(describe())
{
}

std::optional<Font> Font::named(std::string_view name, double size)
{
    auto face = findFace(name);
    if (!face) return std::nullopt;
    return Font(face, size);
}

Font Font::system(double size, FontWeight weight)
{
    auto face = findFace(interFamily, int(weight), false);
    if (!face) face = substituteFace("sans-serif", int(weight), false);
    return Font(face, size);
}

Font Font::monospacedSystem(double size, FontWeight weight)
{
    auto face = findFace(monoFamily, int(weight), false);
    if (!face) face = substituteFace("monospace", int(weight), false);
    return Font(face, size);
}

std::optional<Font> Font::serifSystem(double size)
{
    auto face = findFace(serifFamily, 400, false);
    if (!face) return std::nullopt;
    return Font(face, size);
}

std::optional<Font> Font::emoji(double size)
{
    auto face = findFace(emojiFamily, 400, false);
    if (!face) return std::nullopt;
    return Font(face, size);
}

int Font::weight() const
{
    for (const auto& [tag, value] : variations_)
        if (tag == fontTag("wght")) return static_cast<int>(std::lround(value));
    return face_->weight;
}

Font Font::withSize(double size) const { return Font(face_, size, variations_); }

Font Font::withVariation(std::uint32_t tag, double value, double size) const
{
    auto variations = variations_;
    auto it = std::find_if(variations.begin(), variations.end(), [tag](const Variation& v) { return v.first == tag; });
    if (it != variations.end()) it->second = value;
    else variations.emplace_back(tag, value);
    return Font(face_, size, std::move(variations));
}

Font Font::withBoldTrait() const
{
    if (face_->weight >= 700) return *this;
    auto face = findFace(face_->family, 700, face_->italic);
    if (!face || face->weight < 600) return *this;
    return Font(face, size_, variations_);
}

Font Font::withItalicTrait() const
{
    if (face_->italic) return *this;
    auto face = findFace(face_->family, face_->weight, true);
    if (!face || !face->italic) return *this;
    return Font(face, size_, variations_);
}

FontMetrics Font::metrics() const
{
    static std::map<std::string, FontMetrics> memo;
    const std::string& key = description();
    std::lock_guard lock(metricsMutex);
    if (auto it = memo.find(key); it != memo.end()) return it->second;

    FontMetrics m;
    PangoFontDescription* desc = newPangoDescription(*this);
    PangoFont* font = pango_font_map_load_font(sharedFontMap(), sharedPangoContext(), desc);
    if (font) {
        PangoFontMetrics* pm = pango_font_get_metrics(font, nullptr);
        m.ascender = pango_font_metrics_get_ascent(pm) / double(PANGO_SCALE);
        m.descender = -pango_font_metrics_get_descent(pm) / double(PANGO_SCALE);
        double height = pango_font_metrics_get_height(pm) / double(PANGO_SCALE);
        m.leading = std::max(0.0, height - (m.ascender - m.descender));
        pango_font_metrics_unref(pm);
        g_object_unref(font);
    }
    pango_font_description_free(desc);
    double scale = size_ / face_->unitsPerEm;
    m.xHeight = face_->xHeightUnits * scale;
    m.capHeight = face_->capHeightUnits * scale;
    m.boundingHeight = face_->bboxHeightUnits * scale;
    if (m.xHeight <= 0) {
        if (auto x = glyphBounds(U'x')) m.xHeight = x->height;
    }
    if (m.capHeight <= 0) {
        if (auto h = glyphBounds(U'H')) m.capHeight = h->height;
    }
    memo[key] = m;
    return m;
}

double Font::defaultLineHeight() const
{
    FontMetrics m = metrics();
    return m.ascender - m.descender;
}

std::optional<Rect> Font::glyphBounds(char32_t c) const
{
    if (face_->file.empty()) return std::nullopt;
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        FT_Init_FreeType(&lib);
        return lib;
    }();
    std::lock_guard lock(glyphMutex);
    FT_Face ft = nullptr;
    if (FT_New_Face(library, face_->file.c_str(), face_->index & 0xffff, &ft) != 0) return std::nullopt;
    std::optional<Rect> bounds;
    if (!variations_.empty() && FT_HAS_MULTIPLE_MASTERS(ft)) {
        FT_MM_Var* mm = nullptr;
        if (FT_Get_MM_Var(ft, &mm) == 0) {
            std::vector<FT_Fixed> coords(mm->num_axis);
            for (FT_UInt i = 0; i < mm->num_axis; ++i) {
                coords[i] = mm->axis[i].def;
                for (const auto& [tag, value] : variations_)
                    if (tag == mm->axis[i].tag) coords[i] = static_cast<FT_Fixed>(value * 65536.0);
            }
            FT_Set_Var_Design_Coordinates(ft, mm->num_axis, coords.data());
            FT_Done_MM_Var(library, mm);
        }
    }
    FT_UInt glyph = FT_Get_Char_Index(ft, c);
    if (glyph != 0 && FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        double scale = size_ / (ft->units_per_EM > 0 ? ft->units_per_EM : 1000);
        const FT_Glyph_Metrics& gm = ft->glyph->metrics;
        bounds = Rect{gm.horiBearingX * scale, (gm.horiBearingY - gm.height) * scale, gm.width * scale,
            gm.height * scale};
    }
    FT_Done_Face(ft);
    return bounds;
}

namespace {

// As "%.6g" would write it, without printf's locale machinery: every font made describes itself.
void appendShortNumber(std::string& text, double value)
{
    char digits[32];
    auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 6);
    text.append(digits, written.ptr);
}

} // namespace

std::string Font::describe() const
{
    std::string text = face_->postscriptName.empty() ? face_->family : face_->postscriptName;
    text += ' ';
    appendShortNumber(text, size_);
    text += " w";
    text += std::to_string(face_->weight);
    if (face_->italic) text += " italic";
    for (const auto& [tag, value] : variations_) {
        const char name[] = {' ', char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), '='};
        text.append(name, sizeof name);
        appendShortNumber(text, value);
    }
    return text;
}

bool Font::operator==(const Font& other) const
{
    return (face_ == other.face_ || (face_->file == other.face_->file && face_->index == other.face_->index))
        && size_ == other.size_ && variations_ == other.variations_;
}

} // namespace platform
