#pragma once

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"
#include "platform/gfx/Symbol.h"

#include <optional>
#include <string>
#include <vector>

namespace notch {

// The imitation desktop that full-screen pictures hang the surface from: a
// wallpaper with soft glows, a menu bar with its menus, clock and status items,
// the camera housing at the top centre and a dock. Screen points, y down.

// The x positions of the menu bar's items; the logo's rectangle when there is one.
struct MenuBarPlaces {
    std::optional<platform::Rect> logo;
    double nameX = 0;
    std::vector<double> titleXs;
    double clockX = 0;
    double controlCentreX = 0;
    double batteryX = 0;
    double wifiX = 0;
};

inline const std::string menuClock = "Sat 25 Jul  9:41 AM";

// Where each item stands with a logo of `logoSize` in front, or none.
MenuBarPlaces menuBarPlaces(const std::optional<platform::Size>& logoSize);

// The menu bar's logo: the system's logo symbol when the symbol table has one.
std::optional<platform::Symbol> menuLogo();

// Paints the desktop into a context of screen points; the housing's outline,
// to paint once more over a translucent surface.
platform::Path paintBackdrop(platform::GraphicsContext& context, const std::optional<platform::Symbol>& logo);

} // namespace notch
