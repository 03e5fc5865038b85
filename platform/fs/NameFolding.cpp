#include "platform/fs/NameFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace platform {

std::string looselyFolded(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* compatibility = icu::Normalizer2::getNFKDInstance(status);
    if (U_FAILURE(status)) return std::string(name);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    icu::UnicodeString decomposed = compatibility->normalize(text, status);
    if (U_FAILURE(status)) return std::string(name);
    icu::UnicodeString bare;
    for (int32_t index = 0; index < decomposed.length();) {
        UChar32 character = decomposed.char32At(index);
        if (u_charType(character) != U_NON_SPACING_MARK) bare.append(character);
        index += U16_LENGTH(character);
    }
    bare.foldCase();
    std::string folded;
    bare.toUTF8String(folded);
    return folded;
}

} // namespace platform
