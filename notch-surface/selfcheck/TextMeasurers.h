#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"

#include <optional>
#include <string>

namespace notch {
struct Tokens;
}

// Text laid out by the program's own text machinery and measured, for the type
// and compose checks. Pure; none records a check.
namespace notch::selfcheck {

// The serif size the shipped-type measurements set the answer in.
inline constexpr double brandSerifSize = 15;

// The assistant's markdown in the type tokens' serif at 15 pt, in their serif
// ink, serif on and links left as text.
platform::AttributedString brandMD(const Tokens& typeTokens, const std::string& markdown);
// The first font run, in text order, whose 'opsz' value is at most 6.01: the
// trimmed optical cut of a bold run; none when no run has one.
std::optional<platform::Font> brandBoldRun(const platform::AttributedString& text);
// The font's 'opsz' variation value.
std::optional<double> opticalSize(const std::optional<platform::Font>& font);
// The bold font's default line box is below the body font's.
bool trimmedBoldIsShorter(const std::optional<platform::Font>& bold, const platform::Font& body);

// The height of the first line fragment at `width`; 0 when nothing lays out.
double firstFragmentHeight(const platform::AttributedString& text, double width);
// The mean distance between the tops of consecutive line fragments at `width`;
// 0 with fewer than two fragments.
double measuredLineAdvance(const platform::AttributedString& text, double width);

} // namespace notch::selfcheck
