/*
 * Builds the escape hint from its key and tail texts, each with a fallback; the spoken form falls
 * back to the full visible hint.
 */
#include "notch-surface/wire/EscHint.h"

namespace notch::EscHint {

std::string key(const Tokens& tokens) { return tokens.str("escKey", keyFallback); }

std::string tail(const Tokens& tokens) { return tokens.str("escTail", tailFallback); }

std::string full(const Tokens& tokens) {
    if (auto it = tokens.strings.find("escHint"); it != tokens.strings.end()) return it->second;
    return key(tokens) + " " + tail(tokens);
}

std::string spoken(const Tokens& tokens) { return tokens.a11y("escHint", full(tokens)); }

} // namespace notch::EscHint
