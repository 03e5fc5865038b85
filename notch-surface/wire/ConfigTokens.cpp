/*
 * Registers a config message's fonts before rebuilding the tokens; a message without a text
 * "fontsPath" still goes through the rebuild.
 */
#include "notch-surface/wire/ConfigTokens.h"

#include "notch-surface/wire/BrandFonts.h"

namespace notch {

Tokens tokensAfterConfig(const platform::Json& message, const Tokens& current) {
    if (message.is_object()) {
        auto it = message.find("fontsPath");
        if (it != message.end() && it->is_string()) registerBrandFonts(it->get<std::string>());
    }
    return Tokens::from(message, current);
}

} // namespace notch
