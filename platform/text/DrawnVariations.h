#pragma once

#include "platform/text/Font.h"

#include <vector>

namespace platform {

// The axis settings a font is drawn with: the optical size the text engine
// gives a face with that axis by itself (its point size), then the font's own.
// Every measure and every draw of a font goes by these, so text measured in it
// breaks where it is drawn.
std::vector<Font::Variation> drawnVariations(const Font& font);

} // namespace platform
