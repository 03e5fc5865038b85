/*
 * Sorts entry styles into groups and picks a font for each.
 */
#include "notch-surface/wire/EntryType.h"

namespace notch::EntryType {

int shipped(SurfaceDesign) { return productionStyle; }

bool matchesBubble(int style) { return style >= 12 && style <= 14; }

bool isCanon(int style) { return style == 20 || style == 21; }

bool isField(int style) { return style == 21; }

platform::Font font(int style, const TypoSpec& typo, const Tokens& tokens) {
    if (style == 20) return tokens.uiFont(14);
    if (style == 21) return tokens.uiFont(16);
    // Styles 12 to 14 share the user bubble's font, so typed text matches the sent bubble; the
    // remaining styles get 13.
    if (matchesBubble(style)) return typo.user;
    return tokens.uiFont(13);
}

platform::Font previousFont(const Tokens& tokens) { return tokens.uiFont(13); }

} // namespace notch::EntryType
