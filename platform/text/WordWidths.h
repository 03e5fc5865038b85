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
// is shaped once; the widths of all fonts together are bounded by entries and
// by bytes (text without spaces cannot grow them far). Its user tells it where
// each pass over a text begins. A pass keeps every width it looks up or shapes
// until it ends, as far as the bounds allow, and what it found no room for is
// kept once it has ended, in room made by forgetting the widths that no pass
// has used for longest: so the same text a second time finds its words, and
// nothing a pass has found is forgotten while it runs. Not locked: its user
// holds its own lock.
class WordWidthCache {
public:
    WordWidthCache();
    ~WordWidthCache();
    WordWidthCache(const WordWidthCache&) = delete;
    WordWidthCache& operator=(const WordWidthCache&) = delete;

    // The shaped font for `font`, made at its first use and kept.
    FontWords& font(const Font& font);
    // Ends the pass before, keeping what it found no room for, and begins the next.
    void startPass();
    WordWidths widths(FontWords& font, std::string_view piece);
    // The bytes given to the shaper so far: what measuring has cost.
    std::size_t shapedBytes() const { return shaped_; }
    // The widths kept, of every font, those waiting for room included.
    std::size_t entries() const { return entries_ + waitingEntries_; }

private:
    void makeRoom();

    std::unordered_map<std::string, std::unique_ptr<FontWords>, KeyedHash, std::equal_to<>> fonts_;
    // The widths kept, as entries and key bytes; of them and of those waiting
    // for room, the ones the current pass has used; those waiting.
    std::size_t entries_ = 0;
    std::size_t bytes_ = 0;
    std::size_t passEntries_ = 0;
    std::size_t passBytes_ = 0;
    std::size_t waitingEntries_ = 0;
    std::uint64_t pass_ = 0;
    std::size_t shaped_ = 0;
    std::string shortened_;
};

} // namespace platform
