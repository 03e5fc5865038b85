#pragma once

#include "notch-surface/wire/Tokens.h"
#include "notch-surface/wire/Typography.h"
#include "platform/gfx/Rect.h"
#include "platform/text/Font.h"

#include <optional>
#include <string>
#include <utility>

namespace notch::LayoutEngine {

// The height of one history row's text, through the bounded row-height cache.
// `laidOutHeight`, when given, is the height of the row's styled text already
// laid out with the lines it has at `width`: a miss takes it instead of laying
// the text out again.
double measuredRowHeight(const std::string& text, const std::string& who, double width, const TypoSpec& typo,
                         const Tokens& tokens, const std::string& typoKey, std::optional<double> laidOutHeight = std::nullopt);
// (text width, text height) of a user bubble's text.
std::pair<double, double> userBubbleText(const std::string& text, const platform::Font& font, double contentW, int presence,
                                         std::optional<double> maxTextH = std::nullopt);
// The bottom of the last whole line of `text` at `width` that ends within `cap`.
double snapToWholeLine(const platform::AttributedString& text, double width, double cap, const platform::Font& face);
// ⌈height⌉ of `text` at `width` (as `measuredHeight`), laid out through the same
// kept layout as the snap: a streamed reply is measured and snapped once per delta.
double snapLayoutHeight(const platform::AttributedString& text, double width, const platform::Font& face);
// The font of the via chip's label.
platform::Font viaChipFont(const Tokens& tokens);
// The via chip left of a bubble in a column starting at `contentX`, when it fits;
// `font` is `viaChipFont`, looked up once by callers that place many chips.
std::optional<platform::Rect> viaChipFrame(const std::string& via, const platform::Rect& bubble, double contentX,
                                           const platform::Font& font);
// Turns the whole-line snap off, so a test sees the raw cap.
inline bool snapDisabledForTest = false;

} // namespace notch::LayoutEngine
