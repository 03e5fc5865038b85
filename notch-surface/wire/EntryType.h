/*
 * Names the entry styles and declares the tests and font choices built on them.
 */
#pragma once

#include "notch-surface/wire/SurfaceDesign.h"
#include "notch-surface/wire/Tokens.h"
#include "notch-surface/wire/Typography.h"
#include "platform/text/Font.h"

namespace notch::EntryType {

// Entry styles of the typed entry (12 to 21).
inline constexpr int productionStyle = 21; // the field
inline constexpr int bareCanonStyle = 20;
// The last of the bubble-matching styles, 12 to 14, so its font comes from the typography and not
// from a fixed size.
inline constexpr int previousStyle = 14;

int shipped(SurfaceDesign design);
bool matchesBubble(int style);
bool isCanon(int style);
bool isField(int style);
platform::Font font(int style, const TypoSpec& typo, const Tokens& tokens);
platform::Font previousFont(const Tokens& tokens);

} // namespace notch::EntryType
