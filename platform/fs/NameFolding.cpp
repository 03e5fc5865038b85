/*
 * Folds a name in three passes, compatibility decomposition, removal of non-spacing marks and case
 * folding, so that "É" becomes "E" with a separate accent, then "E", then "e".
 */
#include "platform/fs/NameFolding.h"

#include "platform/core/Text.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace platform {

std::string looselyFolded(std::string_view name) {
    if (!isValidUtf8(name)) return std::string(name);
    // Width and composed letters come apart first, so that their accents can be dropped.
    std::string decomposed = normalized(name, NormalForm::compatibilityDecomposed);
    icu::UnicodeString bare;
    const auto* bytes = reinterpret_cast<const uint8_t*>(decomposed.data());
    // U8_NEXT moves the index past a whole character, so the loop header has no step of its own.
    for (int32_t index = 0, length = static_cast<int32_t>(decomposed.size()); index < length;) {
        UChar32 character;
        U8_NEXT(bytes, index, length, character);
        if (u_charType(character) != U_NON_SPACING_MARK) bare.append(character);
    }
    bare.foldCase();
    std::string folded;
    bare.toUTF8String(folded);
    return folded;
}

} // namespace platform
