#pragma once

#include <cstddef>

namespace notch {

// The renderer's input cap, in characters (grapheme clusters).
inline constexpr std::size_t mdMaxChars = 40'000;
// Marks every code run of rendered markdown; keeps later link passes off code.
inline constexpr const char* mdCodeKey = "veskMarkdownCode";
// Marks fenced code blocks.
inline constexpr const char* mdCodeBlockKey = "veskMarkdownCodeBlock";

} // namespace notch
