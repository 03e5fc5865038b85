// Host link and environment: config, material, geometry and the magnet shape.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/ConfigTokens.h"

namespace notch {

// The fonts of "fontsPath" are registered first (once per run), so the rebuilt
// tokens find the brand fonts they name.
void Surface::applyConfig(const platform::Json& message) { tokens_ = tokensAfterConfig(message, tokens_); }
void Surface::applyMaterial() {}
void Surface::applyGeometry(const Geometry& geometry, bool) { geo_ = geometry; }
void Surface::applyMagnet(bool on) { presence_.magnetOn = on; }

} // namespace notch
