#include "platform/text/PieceWidths.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr int unit = 1024;
constexpr std::size_t maxEntries = 100'000;
constexpr std::size_t maxBytes = 4u << 20;

// Piece widths in one flat table probed linearly, the pieces' text kept end to
// end in one buffer. A lookup reads one slot (and on a hit that piece's text),
// never a chain through other pieces, and a kept piece costs no allocation of
// its own: a long history looks up a dozen pieces for each of its rows.
class PieceTable {
public:
    const PieceWidths* find(std::string_view piece, std::size_t hash) const
    {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = hash & mask(); slots_[i].length != 0; i = (i + 1) & mask()) {
            const Slot& slot = slots_[i];
            if (slot.hash == hash && slot.length == piece.size()
                && std::memcmp(text_.data() + slot.offset, piece.data(), piece.size()) == 0)
                return &slot.widths;
        }
        return nullptr;
    }

    // `piece` is not empty: an empty length marks a free slot.
    void insert(std::string_view piece, std::size_t hash, PieceWidths widths)
    {
        // At most half full, so a miss ends after a probe or two.
        if ((count_ + 1) * 2 > slots_.size()) grow();
        place({hash, static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(piece.size()), widths});
        text_.append(piece);
        ++count_;
    }

    void clear()
    {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        text_.clear();
        count_ = 0;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        PieceWidths widths;
    };

    std::size_t mask() const { return slots_.size() - 1; }

    void place(const Slot& slot)
    {
        std::size_t i = slot.hash & mask();
        while (slots_[i].length != 0) i = (i + 1) & mask();
        slots_[i] = slot;
    }

    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(2 * old.size(), 256), Slot{});
        for (const Slot& slot : old)
            if (slot.length != 0) place(slot);
    }

    std::vector<Slot> slots_; // a power of two of them
    std::string text_;
    std::size_t count_ = 0;
};

} // namespace

// One face at one size and variations, scaled to Pango units, with the widths
// of the pieces shaped in it.
class FontPieces {
public:
    explicit FontPieces(const Font& font)
    {
        if (font.face().file.empty()) return;
        hb_blob_t* blob = hb_blob_create_from_file(font.face().file.c_str());
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(font.face().index & 0xffff));
        hb_ = hb_font_create(face);
        int scale = static_cast<int>(std::lround(font.pointSize() * unit));
        hb_font_set_scale(hb_, scale, scale);
        std::vector<hb_variation_t> variations;
        for (const auto& [tag, value] : font.variations())
            variations.push_back({static_cast<hb_tag_t>(tag), static_cast<float>(value)});
        if (!variations.empty()) hb_font_set_variations(hb_, variations.data(), static_cast<unsigned>(variations.size()));
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
    ~FontPieces()
    {
        if (hb_) hb_font_destroy(hb_);
    }
    FontPieces(const FontPieces&) = delete;
    FontPieces& operator=(const FontPieces&) = delete;

    // Counts what it keeps into `entries` and `bytes`.
    PieceWidths widths(std::string_view piece, std::size_t& entries, std::size_t& bytes)
    {
        std::size_t hash = std::hash<std::string_view>{}(piece);
        if (const PieceWidths* known = table_.find(piece, hash)) return *known;
        PieceWidths made = shape(piece);
        if (!piece.empty()) {
            table_.insert(piece, hash, made);
            entries += 1;
            bytes += piece.size();
        }
        return made;
    }

    void forget() { table_.clear(); }

private:
    PieceWidths shape(std::string_view piece) const
    {
        if (!hb_) return {};
        // One buffer for every piece of every font.
        static hb_buffer_t* buffer = hb_buffer_create();
        static hb_language_t english = hb_language_from_string("en", -1);
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf8(buffer, piece.data(), static_cast<int>(piece.size()), 0, static_cast<int>(piece.size()));
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        hb_buffer_set_language(buffer, english);
        hb_shape(hb_, buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        std::size_t last = piece.find_last_not_of(' ');
        std::size_t coreEnd = last == std::string_view::npos ? 0 : last + 1;
        PieceWidths w{0, 0};
        // Left to right, clusters rise with the glyphs: the trailing spaces are the last glyphs.
        for (unsigned i = 0; i < count; ++i) {
            if (infos[i].codepoint == 0) return {};
            w.full += positions[i].x_advance;
            if (infos[i].cluster < coreEnd) w.core += positions[i].x_advance;
        }
        return w;
    }

    hb_font_t* hb_ = nullptr;
    PieceTable table_;
};

PieceCache::PieceCache() = default;
PieceCache::~PieceCache() = default;

FontPieces& PieceCache::font(const Font& font)
{
    const std::string& key = font.description();
    if (auto it = fonts_.find(key); it != fonts_.end()) return *it->second;
    return *fonts_.emplace(key, std::make_unique<FontPieces>(font)).first->second;
}

PieceWidths PieceCache::widths(FontPieces& font, std::string_view piece)
{
    if (entries_ >= maxEntries || bytes_ + piece.size() > maxBytes) {
        for (auto& [name, pieces] : fonts_) pieces->forget();
        entries_ = 0;
        bytes_ = 0;
    }
    return font.widths(piece, entries_, bytes_);
}

} // namespace platform
