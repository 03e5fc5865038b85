#include "platform/text/WordWidths.h"

#include "platform/core/StringTable.h"
#include "platform/text/DrawnVariations.h"
#include "platform/text/ZeroWidth.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

constexpr int unit = 1024;
constexpr std::size_t maxEntries = 100'000;
constexpr std::size_t maxBytes = 4u << 20;

} // namespace

// One face at one size and variations, scaled to Pango units, with the widths
// of the pieces shaped in it.
class FontWords {
public:
    explicit FontWords(const Font& font) {
        if (font.face().file.empty()) return;
        hb_blob_t* blob = hb_blob_create_from_file(font.face().file.c_str());
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(font.face().index & 0xffff));
        hb_ = hb_font_create(face);
        int scale = static_cast<int>(std::lround(font.pointSize() * unit));
        hb_font_set_scale(hb_, scale, scale);
        std::vector<hb_variation_t> variations;
        for (const auto& [tag, value] : drawnVariations(font))
            variations.push_back({static_cast<hb_tag_t>(tag), static_cast<float>(value)});
        if (!variations.empty()) hb_font_set_variations(hb_, variations.data(), static_cast<unsigned>(variations.size()));
        for (const std::string& tag : font.features()) {
            hb_feature_t feature;
            if (hb_feature_from_string(tag.c_str(), static_cast<int>(tag.size()), &feature)) features_.push_back(feature);
        }
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    ~FontWords() {
        if (hb_) hb_font_destroy(hb_);
    }
    FontWords(const FontWords&) = delete;
    FontWords& operator=(const FontWords&) = delete;

    // Counts what it keeps into `entries` and `bytes`, and keeps nothing more once
    // `full`; counts what it shapes into `shaped`.
    WordWidths widths(std::string_view piece, std::size_t& entries, std::size_t& bytes, bool full, std::size_t& shaped) {
        if (const WordWidths* known = table_.find(piece)) return *known;
        WordWidths made = shape(piece);
        shaped += piece.size();
        if (full) return made;
        table_.set(piece, made);
        entries += 1;
        bytes += piece.size();
        return made;
    }

    void forget() { table_.clear(); }

private:
    WordWidths shape(std::string_view piece) const {
        if (!hb_) return {};
        // One buffer for every piece of every font.
        static hb_buffer_t* buffer = hb_buffer_create();
        static hb_language_t english = hb_language_from_string("en", -1);
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, piece.data(), static_cast<int>(piece.size()), 0, static_cast<int>(piece.size()));
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        hb_buffer_set_language(buffer, english);
        hb_shape(hb_, buffer, features_.data(), static_cast<unsigned>(features_.size()));
        unsigned count = 0;
        hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        std::size_t last = piece.find_last_not_of(' ');
        std::size_t coreEnd = last == std::string_view::npos ? 0 : last + 1;
        WordWidths w{0, 0};
        // Left to right, clusters rise with the glyphs: the trailing spaces are the last glyphs.
        for (unsigned i = 0; i < count; ++i) {
            if (infos[i].codepoint == 0) return {};
            w.full += positions[i].x_advance;
            if (infos[i].cluster < coreEnd) w.core += positions[i].x_advance;
        }
        return w;
    }

    hb_font_t* hb_ = nullptr;
    std::vector<hb_feature_t> features_;
    // Kept in one flat table: a long history looks up a dozen pieces for each of its rows.
    StringTable<WordWidths> table_;
};

WordWidthCache::WordWidthCache() = default;
WordWidthCache::~WordWidthCache() = default;

FontWords& WordWidthCache::font(const Font& font) {
    const std::string& key = font.description();
    if (auto it = fonts_.find(key); it != fonts_.end()) return *it->second;
    return *fonts_.emplace(key, std::make_unique<FontWords>(font)).first->second;
}

void WordWidthCache::startPass(std::size_t bytes) {
    // Emptied between passes only, when a pass over `bytes` might not find room
    // (a long one asks for half the table at most): a pass that finds the table
    // full goes on without keeping, so nothing it kept is lost while it runs.
    if (entries_ + std::min(bytes, maxEntries / 2) <= maxEntries && bytes_ + std::min(bytes, maxBytes / 2) <= maxBytes) return;
    for (auto& [name, pieces] : fonts_) pieces->forget();
    entries_ = 0;
    bytes_ = 0;
}

WordWidths WordWidthCache::widths(FontWords& font, std::string_view piece) {
    // A run of zero-width characters is shaped as its few distinct ones:
    // HarfBuzz gives them no advance and matches across them, and it takes
    // the square of a long run of soft hyphens after a letter.
    piece = zeroWidthRunsShortened(piece, shortened_);
    const bool full = entries_ >= maxEntries || bytes_ + piece.size() > maxBytes;
    return font.widths(piece, entries_, bytes_, full, shaped_);
}

} // namespace platform
