#pragma once

#include "notch-surface/wire/Tokens.h"
#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"

#include <string>

namespace notch {

// The assistant's markdown as one attributed string for a narrow panel:
// paragraphs, headings, bullet and numbered items, quotes, fenced code and
// tables (rewritten as labelled lines, with bars for a numeric last column),
// each line a paragraph of its own; bold, italic, code spans and links inside.
// The input is cut to `mdMaxChars` characters. Never fails.
platform::AttributedString markdownAttributed(const std::string& text, const Tokens& tokens, const platform::Font& base,
                                              const platform::Color& color, bool serif, bool linkify);

} // namespace notch
