/*
 * Both helpers go through one attributed reply call with link detection on, so the trimmed text
 * comes from the same render that fullOf hands out.
 */
#include "notch-surface/selfcheck/ReplyRender.h"

#include "platform/core/Text.h"

namespace notch::selfcheck {

std::shared_ptr<const platform::AttributedString> fullOf(const TypoSpec& typo, const Tokens& tokens, const std::string& text) {
    return typo.replyAttributed(text, tokens, true);
}

std::string trimmedFullOf(const TypoSpec& typo, const Tokens& tokens, const std::string& text) {
    return std::string(platform::trimWhitespaceAndNewlines(fullOf(typo, tokens, text)->string()));
}

} // namespace notch::selfcheck
