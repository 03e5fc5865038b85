/*
 * Declares the drop labels and the fallback words used when the tokens supply none.
 */
#pragma once

#include "notch-surface/wire/Tokens.h"

#include <string>

namespace notch::DropCopy {

inline constexpr const char* record = "Record";
inline constexpr const char* type = "Type";

std::string recordLabel(const Tokens& tokens);
std::string typeLabel(const Tokens& tokens);

} // namespace notch::DropCopy
