/*
 * Looks up the two drop labels in the tokens, with built-in English words as fallback.
 */
#include "notch-surface/wire/DropCopy.h"

namespace notch::DropCopy {

std::string recordLabel(const Tokens& tokens) { return tokens.str("dropRecord", record); }

std::string typeLabel(const Tokens& tokens) { return tokens.str("dropType", type); }

} // namespace notch::DropCopy
