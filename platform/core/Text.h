#pragma once

#include "platform/core/Utf8.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text is kept as UTF-8. Where the system counts "characters" it counts grapheme
// clusters; where it gives ranges in editable text it counts UTF-16 units.
namespace platform {

std::size_t graphemeCount(std::string_view text);
// The first `count` grapheme clusters of `text` (all of it when shorter).
std::string_view graphemePrefix(std::string_view text, std::size_t count);
// The UTF-8 byte offsets where grapheme clusters end, in order (the last is the
// text's size; none for empty text).
std::vector<std::size_t> graphemeEnds(std::string_view text);

// Trims white space and newlines (Unicode separators, U+0009 to U+000D, U+0085).
std::string_view trimWhitespaceAndNewlines(std::string_view text);
// Trims blanks only: spaces, tabs and the other space separators (Zs).
std::string_view trimBlanks(std::string_view text);

// Full Unicode lower-casing, the same in every locale.
std::string lowercased(std::string_view text);
// Each word (a run of characters between white space) with its first character
// upper-cased and the rest lower-cased, the same in every locale.
std::string capitalized(std::string_view text);

// The Unicode normal forms the programs compare text in.
enum class NormalForm {
    composed,                // NFC: canonical composition
    compatibilityDecomposed, // NFKD: compatibility decomposition (widths, ligatures, accents apart)
};
// `text` in the normal form; invalid UTF-8 is given back unchanged.
std::string normalized(std::string_view text, NormalForm form);
// The canonically composed (NFC) spelling; invalid UTF-8 is given back unchanged.
inline std::string precomposed(std::string_view text) { return normalized(text, NormalForm::composed); }

} // namespace platform
