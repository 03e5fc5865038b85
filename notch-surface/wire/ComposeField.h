#pragma once

#include "platform/core/Json.h"
#include "platform/gfx/Rect.h"

namespace notch::ComposeField {

// Metrics of the compose field, in points.
inline constexpr double radius = 14;
inline constexpr double height = 54, compactHeight = 34;
inline constexpr double fontSize = 16;
inline constexpr double padX = 16;
inline constexpr double sideInset = 6;
inline constexpr double gapAbove = 14;
inline constexpr double discInset = 12;
inline constexpr double slotW = 30, micSlotW = 30;
inline constexpr double micGap = 8, textGap = 8;
inline constexpr double textTrailInset = 88;
inline constexpr double restFill = 0.07, focusFill = 0.11;
inline constexpr double focusFade = 0.12;

struct TextColumn {
    double x, w;
};

// A 30-wide slot 8 points to the left of the send slot.
platform::Rect micSlot(const platform::Rect& submit);
// Only the field style (21) offers the microphone, and only when "mic" is true.
bool offersMic(const platform::Json& payload, int style);
double bottomPad(double contentSide);
TextColumn textColumn(const platform::Rect& field);

} // namespace notch::ComposeField

namespace notch {
// The bottom pad of a card (the layout engine's, kept beside the compose metrics).
double cardBottomPad(double side);
} // namespace notch
