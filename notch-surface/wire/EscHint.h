#pragma once

#include "notch-surface/wire/Tokens.h"

#include <string>

namespace notch::EscHint {

inline constexpr const char* keyFallback = "esc";
inline constexpr const char* tailFallback = "to close";
inline constexpr const char* shortTail = "close";
inline constexpr const char* glyph = "\u238B";
inline constexpr double keyKern = 0.6;

std::string key(const Tokens& tokens);
std::string tail(const Tokens& tokens);
// The pushed "escHint" when present (even empty), else key and tail.
std::string full(const Tokens& tokens);
std::string spoken(const Tokens& tokens);

} // namespace notch::EscHint
