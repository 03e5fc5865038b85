#pragma once

#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"
#include "platform/text/Font.h"

#include <string>

namespace notch {

// The working line as the notch view compares it: a string trimmed of white
// space and line ends, or the empty string for anything else.
std::string workingLineText(const platform::Json& value);
// The font of the working label: the logo glyph's UI 14 semibold, else Inter 14.
platform::Font workingLabelFont(const Tokens& tokens);
// The text shortened in the middle until it fits `maxWidth` in `font`: one
// character at a time, alternately from the end and the start (the start keeps
// the larger half), around an ellipsis; "…" when nothing else fits. A width of 0
// or less leaves the text unchanged. The candidates are searched, not walked:
// a long text costs about what reading it does.
std::string middleTruncated(const std::string& text, const platform::Font& font, double maxWidth);
// The working label: the trimmed line middle-truncated to `maxWidth` in the label
// font, or the strings-table "working" (default "Working…") for an empty line.
std::string workingLabel(const platform::Json& value, const Tokens& tokens, double maxWidth);

} // namespace notch
