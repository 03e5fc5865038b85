#pragma once

#include "notch-surface/wire/SurfaceDesign.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"
#include "platform/text/Font.h"

#include <functional>
#include <optional>

namespace notch::BubblePresence {

// How the user's text bubbles look, by presence style (0 to 5).
inline constexpr int productionMode = 5; // neo and companion designs
inline constexpr int previousMode = 2;   // classic design

int shipped(SurfaceDesign design);
double padV(int style);
double histPadV(int style);
double textInsetY(double pad, double bubbleH);
platform::Rect queuedTextRect(const platform::Rect& rect, const platform::Font& font, int presence);
double radius(int style, int bubShape, double height);
platform::Color fill(int style, const std::function<platform::Color(double)>& neutral, const platform::Color& teal);
std::optional<platform::Color> border(int style, const platform::Color& teal);

} // namespace notch::BubblePresence
