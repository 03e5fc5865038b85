/*
 * Fixes the measures and opacities of a small "esc" keycap and declares the functions that answer
 * for its look, text and placement. The look functions take a mode number, while the measuring
 * ones take the font, so a caller needs both to lay out and draw a cap.
 */
#pragma once

#include "notch-surface/wire/SurfaceDesign.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttributes.h"

#include <optional>
#include <string>

namespace notch::EscKeycap {

// Keycap modes: 6 bordered, 7 filled, 8 lit, 9 chromeless.
inline constexpr int productionMode = 9;
// The bordered mode, where `productionMode` above is the chromeless one.
inline constexpr int previousMode = 6;
inline constexpr double font = 10.5;
inline constexpr double kern = 0.3;
inline constexpr double padX = 4, padY = 3.5;
inline constexpr double gap = 5;
inline constexpr double tailAlpha = 0.8;
inline constexpr double borderAlpha = 0.35;
inline constexpr double fillAlpha = 0.1, litFillAlpha = 0.12;
inline constexpr double litEdgeAlpha = 0.25;
inline constexpr double cellInset = 2;

int shipped(SurfaceDesign design);
double radius(int mode);
// Optional, as is `border`, so a caller has to test the result before using it as a number.
std::optional<double> fill(int mode);
std::optional<double> border(int mode);
bool isChromeless(int mode);
double inkAlpha(int mode);
double tailInkAlpha(int mode);
platform::TextAttributes attrs(const platform::Font& font, const platform::Color& color);
// The text's width with the keycap's kerning, not counting the kerning after the last character.
double glyphWidth(const platform::Font& font, const std::string& text = "esc");
platform::Size capSize(const platform::Font& font, const std::string& text);
double capY(double baseline, const platform::Font& font);
platform::Rect glyphFrame(const platform::Rect& rect, const platform::Font& font);

} // namespace notch::EscKeycap
