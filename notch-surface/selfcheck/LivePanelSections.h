#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"

// The script's sections that draw a live panel: the notch outline and its
// junction, notification lists, materials and their inks, pixels, radii, the
// scroll flip and the companion design.
namespace notch::selfcheck {

// Empty notifications fold away, the rest shape, and the inverted junction corners.
void shapeRestAndJunctionChecks(Frame& frame);
// The notification list grid, empty notifications, thinking containment, glyph parsing.
void notifListAndThinkingChecks(Frame& frame);
// Orb speeds and the working glyph token.
void workingGlyphTokenChecks(Frame& frame);

// Materials: the tint group's opening and its rest, reduced transparency, the
// wire values, the material view's hit test, and the system's settings.
void materialTintOpening(Frame& frame);
void materialTintRest(Frame& frame);
void materialReducedTransparency(Frame& frame);
void materialWireChecks(Frame& frame);
void materialClickTarget(Frame& frame);
void materialOperatingSystem(Frame& frame);

// The opaque light panel's fills and washes; the affirmative control per register.
void lightPanelChecks(Frame& frame);
void affirmativeChecks(Frame& frame);
// The error sentence on the card's rail.
void errorRailCheck(Frame& frame);
// A pushed warm ink is neutralised; the accent and muted tone are not.
void inkArrivalChecks(Frame& frame);
// Empty pushed strings fall back; an absurd display id clamps.
void tokenStringAndGeometryChecks(Frame& frame);
// Panel and island radii, the card bottom rule, the queued stack, the rules.
void radiusCardAndRuleChecks(Frame& frame);
// Where a notification row splits into its lead and its rest.
void notifRowChecks(Frame& frame);

// The scroll flip: gates, hysteresis, snapshots and the flipped layout; the
// "scrolled" key; the live thread morph and its reveal mask.
void scrollFlipChecks(Frame& frame);
void scrollPayloadChecks(Frame& frame);
void scrollMorphChecks(Frame& frame);
// The settled scroll surface is masked to its bar.
void restingClipCheck(Frame& frame);

// The pearl surface's ink walk, then its solid fence.
void pearlInkWalk(Frame& frame);
void pearlInkFence(Frame& frame);

// The pearl surface fed paper; its layer radii in four states; its neutral ink;
// the notice whisper's and the drop card's alignment.
void paperInkChecks(Frame& frame);
void radiusTreeCheck(Frame& frame);
void pearlNeutralInkCheck(Frame& frame);
void noticeAlignmentCheck(Frame& frame);

// The settled scroll surface's clip, then the pearl surface's pixel harness and
// the flipped accessors its paint sites use.
void clipAndPixelChecks(Frame& frame);
void pearlPixelChecks(Frame& frame);
void pearlAccessorChecks(Frame& frame);

// The companion design: its pictures and geometry; then parsing, motion,
// assets and the clicks of a live companion surface.
void companionPictureChecks(Frame& frame);
void companionClickChecks(Frame& frame);

} // namespace notch::selfcheck
