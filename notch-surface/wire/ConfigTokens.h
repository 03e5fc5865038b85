#pragma once

#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"

namespace notch {

// What a "config" message does to the design tokens: registers the fonts of its
// "fontsPath" folder (once per run) and rebuilds the tokens from its "tokens"
// and "strings" over `current`.
Tokens tokensAfterConfig(const platform::Json& message, const Tokens& current);

} // namespace notch
