#pragma once

#include "platform/core/Json.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class View;
}

namespace notch {
class Surface;
}

// What the built controls of a surface ink and round, and how bright the
// pixels of its drawn picture are. None records a check.
namespace notch::selfcheck {

// A text ink the walk found: "<class>[<first 16 characters>].<source>" and its colour.
struct InkEntry {
    std::string label;
    platform::Color colour;
};

// Every foreground ink of the text fields, buttons and text views under `view`,
// in tree order. A button title drawn on its own opaque fill is not a panel ink.
void collectInks(const platform::View& view, std::vector<InkEntry>& inks);

// Corner radii of the layers under `view` that stand on no rung of the ladder
// {0, 4, 6, 8, 10, 12, 14, 16}, as "<label>=<radius>"; a pill (radius half the
// height) is never off it.
void walkRadii(const platform::View& view, const std::string& label, std::vector<std::string>& offenders);

// The lowest and highest brightness of the inked pixels (alpha above 0.3) of a
// rectangle of a picture drawn at `points` size, sampled at every half point
// centre; none when no pixel counted or the rectangle is empty.
std::optional<std::pair<double, double>> inkRange(const platform::Bitmap& bitmap, const platform::Size& points,
                                                  const platform::Rect& rect);
// The picture pixel under a point; none outside the bitmap.
std::optional<platform::Color> pixelAt(const platform::Bitmap& bitmap, const platform::Size& points, platform::Point p);

// The surface's notch view drawn at backing scale 2, its layout done first.
platform::Bitmap drawnPicture(Surface& surface);

// The pearl section's reply: history, a receipt, an open draft, a chip and the compose row.
platform::Json pearlPayload(bool scrolled);

// Drives the surface to a reply view of `payload` on `material` under the named
// system appearance, with the fixture colours, fonts and strings.
void inkFeed(Surface& surface, int& seq, const std::string& material, bool darkAppearance, const platform::Json& payload);

} // namespace notch::selfcheck
