#include "platform/text/WordWidths.h"

#include "platform/core/StringTable.h"
#include "platform/text/DrawnVariations.h"
#include "platform/text/ZeroWidth.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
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

    // A kept width, with the last pass that used it.
    struct Kept {
        WordWidths widths;
        std::uint64_t pass = 0;
    };

    Kept* kept(std::string_view piece) { return table_.find(piece); }
    const WordWidths* waiting(std::string_view piece) const { return waiting_.find(piece); }
    void keep(std::string_view piece, WordWidths widths, std::uint64_t pass) { table_.set(piece, {widths, pass}); }
    void wait(std::string_view piece, WordWidths widths) { waiting_.set(piece, widths); }

    // Calls `visit(pass, bytes)` for every kept width.
    template <typename Visit>
    void forEachKept(Visit&& visit) const {
        table_.forEach([&](std::string_view piece, const Kept& kept) { visit(kept.pass, piece.size()); });
    }
    // Keeps the widths used by pass `pass` and by the passes after `oldest`,
    // and of those `oldest` used as many as `entries` and `bytes` allow (taken
    // from them); adds those waiting as used by `pass`.
    void keepLatest(std::uint64_t pass, std::uint64_t oldest, std::size_t& entries, std::size_t& bytes) {
        table_.retain([&](std::string_view piece, const Kept& kept) {
            if (kept.pass == pass || kept.pass > oldest) return true;
            if (kept.pass < oldest || entries == 0 || piece.size() > bytes) return false;
            entries -= 1;
            bytes -= piece.size();
            return true;
        });
        waiting_.forEach([&](std::string_view piece, const WordWidths& widths) { table_.set(piece, {widths, pass}); });
        waiting_.clear();
    }
    std::size_t entries() const { return table_.size(); }
    std::size_t bytes() const { return table_.keyBytes(); }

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

private:
    hb_font_t* hb_ = nullptr;
    std::vector<hb_feature_t> features_;
    // Kept in one flat table: a long history looks up a dozen pieces for each of its rows.
    StringTable<Kept> table_;
    // Shaped by the current pass when the table had no room.
    StringTable<WordWidths> waiting_;
};

WordWidthCache::WordWidthCache() = default;
WordWidthCache::~WordWidthCache() = default;

FontWords& WordWidthCache::font(const Font& font) {
    const std::string& key = font.description();
    if (auto it = fonts_.find(key); it != fonts_.end()) return *it->second;
    return *fonts_.emplace(key, std::make_unique<FontWords>(font)).first->second;
}

void WordWidthCache::startPass() {
    if (waitingEntries_ > 0) makeRoom();
    ++pass_;
    passEntries_ = 0;
    passBytes_ = 0;
}

// After a pass that found the table full: keeps all it used and what it
// shaped, and of the rest the widths the latest passes used, so that the table
// is at most half full beside what the pass holds. The next passes then find
// room for half the table before it is thinned again.
void WordWidthCache::makeRoom() {
    std::vector<std::pair<std::uint64_t, std::size_t>> older; // the pass and bytes of each width the pass did not use
    for (const auto& [name, pieces] : fonts_)
        pieces->forEachKept([&](std::uint64_t pass, std::size_t bytes) {
            if (pass != pass_) older.emplace_back(pass, bytes);
        });
    std::sort(older.begin(), older.end(), std::greater<>());
    std::size_t entryRoom = maxEntries / 2 > passEntries_ ? maxEntries / 2 - passEntries_ : 0;
    std::size_t byteRoom = maxBytes / 2 > passBytes_ ? maxBytes / 2 - passBytes_ : 0;
    // The passes after `oldest` are kept whole; of `oldest`, this many widths of these bytes.
    std::uint64_t oldest = pass_;
    std::size_t oldestEntries = 0, oldestBytes = 0;
    for (const auto& [pass, bytes] : older) {
        if (entryRoom == 0 || bytes > byteRoom) break;
        entryRoom -= 1;
        byteRoom -= bytes;
        if (pass != oldest) {
            oldest = pass;
            oldestEntries = 0;
            oldestBytes = 0;
        }
        oldestEntries += 1;
        oldestBytes += bytes;
    }
    entries_ = 0;
    bytes_ = 0;
    for (auto& [name, pieces] : fonts_) {
        pieces->keepLatest(pass_, oldest, oldestEntries, oldestBytes);
        entries_ += pieces->entries();
        bytes_ += pieces->bytes();
    }
    waitingEntries_ = 0;
}

WordWidths WordWidthCache::widths(FontWords& font, std::string_view piece) {
    // A long run of invisible characters is shaped cut to what shaping it
    // reads of it: HarfBuzz gives them no advance and matches across them,
    // and it takes the square of a long run of soft hyphens after a letter.
    piece = zeroWidthRunsShortened(piece, shortened_);
    // A pass holds no more than the bounds: past them it goes on without
    // keeping what it finds or shapes.
    const bool room = passEntries_ < maxEntries && passBytes_ + piece.size() <= maxBytes;
    if (FontWords::Kept* kept = font.kept(piece)) {
        if (kept->pass != pass_ && room) {
            kept->pass = pass_;
            passEntries_ += 1;
            passBytes_ += piece.size();
        }
        return kept->widths;
    }
    if (const WordWidths* waiting = font.waiting(piece)) return *waiting;
    const WordWidths made = font.shape(piece);
    shaped_ += piece.size();
    if (!room) return made;
    passEntries_ += 1;
    passBytes_ += piece.size();
    if (entries_ < maxEntries && bytes_ + piece.size() <= maxBytes) {
        font.keep(piece, made, pass_);
        entries_ += 1;
        bytes_ += piece.size();
    } else {
        font.wait(piece, made);
        waitingEntries_ += 1;
    }
    return made;
}

} // namespace platform
