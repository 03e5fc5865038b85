#pragma once

#include "platform/core/KeyedHash.h"
#include "platform/text/Font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// Internal to the text module: the advances of a word, the stretch of text
// between two line-break opportunities, in one font, in Pango units. `full` is
// the whole word, `core` the word without the spaces it ends with, which a
// wrapped line leaves out of its width; both come from one shaping of the
// word. -1 when the font lacks a glyph for it.
struct WordWidths {
    // Wide: one unbroken word of a few hundred thousand letters passes what an
    // int holds in Pango units.
    std::int64_t full = -1;
    std::int64_t core = -1;
};

class FontWords;

// The widths of the words shaped in every font so far. Words repeat, so each
// is shaped once; the widths of all fonts together are bounded by
// entries and by bytes (text without spaces cannot grow them far), and are
// forgotten together at the start of a pass that may not find room. Not
// locked: its user holds its own lock.
class WordWidthCache {
public:
    WordWidthCache();
    ~WordWidthCache();
    WordWidthCache(const WordWidthCache&) = delete;
    WordWidthCache& operator=(const WordWidthCache&) = delete;

    // The shaped font for `font`, made at its first use and kept.
    FontWords& font(const Font& font);
    // Begins a pass over a text of `bytes` bytes: forgets everything when the
    // table may lack room for it, never during the pass.
    void startPass(std::size_t bytes);
    WordWidths widths(FontWords& font, std::string_view piece);
    // The bytes given to the shaper so far: what measuring has cost.
    std::size_t shapedBytes() const { return shaped_; }

private:
    std::unordered_map<std::string, std::unique_ptr<FontWords>, KeyedHash, std::equal_to<>> fonts_;
    std::size_t entries_ = 0;
    std::size_t bytes_ = 0;
    std::size_t shaped_ = 0;
    std::string shortened_;
};

} // namespace platform
