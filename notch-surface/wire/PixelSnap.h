#pragma once

#include "platform/gfx/Rect.h"

namespace notch {

// Device pixels per point for every snap; 2 until a geometry says otherwise.
extern double surfaceBackingScale;

// Rounds to the nearest device pixel (halves away from zero); a value that is
// not finite gives 0.
double snapPx(double value);
// Snaps the origin and keeps the size.
platform::Rect snapPx(const platform::Rect& rect);

// Adopts the screen's backing scale in the normal run (a value that is not a
// finite number of at least 1 counts as 2); a change empties the reply and
// history memos. The offline modes keep 2.
void setSurfaceBackingScale(double scale);

} // namespace notch
