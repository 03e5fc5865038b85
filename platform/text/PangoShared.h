#pragma once

// Internal to the text module: the one Pango font map and context of the
// process, and the bridge from `Font` to Pango's font descriptions.
#include "platform/text/Font.h"

#include <pango/pango.h>

namespace platform {

PangoFontMap* sharedFontMap();
PangoContext* sharedPangoContext();
// Tells Pango that fontconfig's set of fonts changed: text from now on is laid out
// with a new font map and context, and the ones before stay as they are.
void fontSetChanged();
// A new description that picks exactly this font's face; free it with pango_font_description_free.
PangoFontDescription* newPangoDescription(const Font& font);

} // namespace platform
