#pragma once

#include "platform/text/Font.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// Internal to the text module: the advances of a piece of text (a stretch
// between two line-break opportunities) in one font, in Pango units. `full` is
// the whole piece, `core` the piece without the spaces it ends with, which a
// wrapped line leaves out of its width; both come from one shaping of the
// piece. -1 when the font lacks a glyph for it.
struct PieceWidths {
    int full = -1;
    int core = -1;
};

class FontPieces;

// The widths of the pieces shaped in every font so far. Words repeat, so each
// piece is shaped once; the widths of all fonts together are bounded by
// entries and by bytes (text without spaces cannot grow them far), and are
// forgotten together when full. Not locked: its user holds its own lock.
class PieceCache {
public:
    PieceCache();
    ~PieceCache();
    PieceCache(const PieceCache&) = delete;
    PieceCache& operator=(const PieceCache&) = delete;

    // The shaped font for `font`, made at its first use and kept.
    FontPieces& font(const Font& font);
    PieceWidths widths(FontPieces& font, std::string_view piece);

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<FontPieces>, StringHash, std::equal_to<>> fonts_;
    std::size_t entries_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace platform
