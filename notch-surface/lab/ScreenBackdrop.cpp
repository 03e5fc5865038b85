/*
 * Paints an imitation of a whole desktop, back to front: wallpaper, glows, menu bar, camera
 * housing and dock. `menuBarPlaces` measures the texts and settles the horizontal positions
 * without drawing anything; `paintBackdrop` then draws at those places and hands back the
 * housing's outline. Many heights are written from the screen's bottom edge with y up and are
 * turned into y-down points by `fromBottom` or by subtracting from `screenH`.
 */
#include "notch-surface/lab/ScreenBackdrop.h"

#include "notch-surface/lab/FullScreenFrame.h"
#include "notch-surface/lab/SceneCanvas.h"
#include "notch-surface/view/DrawnText.h"
#include "platform/gfx/Gradient.h"
#include "platform/text/Font.h"

#include <array>
#include <cmath>
#include <numbers>

namespace notch {

namespace {

using platform::Color;
using platform::Path;
using platform::Rect;

constexpr double fontSize = 13;
constexpr double menuBarHeight = 32;
constexpr double menuMiddle = 966; // from the bottom
constexpr double leftInset = 16;
// Right edge of the clock's text; the status items are placed leftwards from there.
constexpr double clockEnd = 1496;
constexpr double logoSize = 15;
const std::array<const char*, 6> menuTitles = {"File", "Edit", "View", "Go", "Window", "Help"};
// Centred on x = 663.5 + 92.5 = 756, the same middle as the dock's shelf, and as tall as the menu
// bar.
const platform::Rect housing{663.5, 0, 185, 32};

// A rectangle given from the screen's bottom edge, y up, in the screen's y-down points.
Rect fromBottom(double x, double y, double w, double h) { return {x, FullScreenFrame::screenH - y - h, w, h}; }

Color white(double alpha) { return Color::white().withAlpha(alpha); }

platform::Font nameFont() { return platform::Font::system(fontSize, platform::FontWeight::semibold); }
platform::Font menuFont() { return platform::Font::system(fontSize); }

// Rounded up to whole points, so the next item can't start inside the end of this one.
double textWidth(const std::string& text, const platform::Font& font) { return std::ceil(DrawnText::size(text, font).width); }

// Menu text sits on one line whatever its font: its box's bottom edge is half
// the rounded cap height below the bar's middle, and two points lower still.
void menuText(platform::GraphicsContext& context, const std::string& text, const platform::Font& font, double x) {
    // A cap height of 9.2 rounds up to 10, which puts the bottom edge at 966 - 5 - 2 = 959.
    const double bottom = menuMiddle - std::ceil(font.metrics().capHeight) / 2 - 2;
    const double height = DrawnText::size(text, font).height;
    DrawnText::draw(context, text, font, white(0.92), {x, FullScreenFrame::screenH - bottom - height});
}

// `build` runs once, before this returns, so callers may capture their arguments by reference.
void fillPath(platform::GraphicsContext& context, const Color& color, auto&& build) {
    Path path;
    build(path);
    context.fill(path, color);
}

void roundedFill(platform::GraphicsContext& context, const Rect& rect, double radius, const Color& color) {
    fillPath(context, color, [&](Path& p) { p.addRoundedRect(rect, radius); });
}

void disc(platform::GraphicsContext& context, const Rect& rect, const Color& color) {
    fillPath(context, color, [&](Path& p) { p.addEllipse(rect); });
}

void wallpaper(platform::GraphicsContext& context) {
    // The axis runs at −68 degrees through the middle, long enough that its
    // ends' perpendiculars touch the far corners: first colour upper left.
    constexpr double angle = -68 * std::numbers::pi / 180;
    const double w = FullScreenFrame::screenW, h = FullScreenFrame::screenH;
    // The angle is measured with y up, so the sine changes sign: dx is about 0.37 and dy about
    // 0.93, an axis running down and slightly to the right.
    const double dx = std::cos(angle), dy = -std::sin(angle); // y down
    // Half the length of the screen's projection onto the axis. A 100 by 100 screen would give
    // (37.5 + 92.7) / 2, about 65.
    const double half = (w * std::fabs(dx) + h * std::fabs(dy)) / 2;
    auto gradient =
        platform::Gradient::make({Color::rgb(0.09, 0.13, 0.36), Color::rgb(0.16, 0.35, 0.66), Color::rgb(0.36, 0.30, 0.62)});
    context.save();
    context.clipToRect({0, 0, w, h});
    context.drawLinearGradient(*gradient, {w / 2 - dx * half, h / 2 - dy * half}, {w / 2 + dx * half, h / 2 + dy * half}, true);
    context.restore();
}

// `x` and `y` are the lower left corner of the disc's box, not its centre. The colours are
// translucent and blend where discs overlap, so the order of the list affects the result. The last
// disc starts left of the screen's edge.
void glows(platform::GraphicsContext& context) {
    struct Glow {
        Color color;
        double x, y, side;
    };
    for (const Glow& glow :
         {Glow{Color::rgb(0.98, 0.55, 0.22, 0.34), 290, 690, 430}, Glow{Color::rgb(0.92, 0.26, 0.52, 0.30), 605, 647, 330},
          Glow{Color::rgb(0.20, 0.85, 0.86, 0.26), 795, 660, 480}, Glow{Color::rgb(0.62, 0.40, 0.95, 0.26), 510, 570, 260},
          Glow{Color::rgb(0.99, 0.80, 0.35, 0.20), 1100, 450, 380}, Glow{Color::rgb(0.30, 0.55, 0.98, 0.22), -60, 160, 520}})
        disc(context, fromBottom(glow.x, glow.y, glow.side, glow.side), glow.color);
}

void statusItems(platform::GraphicsContext& context, const MenuBarPlaces& places) {
    // Two slider tracks with a knob each. The knobs share their track's middle: 967.5 + 1.5 and
    // 966.3 + 2.7 are both 969, and the lower pair meets at 963.
    const double t = places.controlCentreX;
    roundedFill(context, fromBottom(t, 967.5, 13, 3), 1.5, white(0.82));
    disc(context, fromBottom(t + 3, 966.3, 5.4, 5.4), white(0.82));
    roundedFill(context, fromBottom(t, 961.5, 13, 3), 1.5, white(0.82));
    disc(context, fromBottom(t + 7, 960.3, 5.4, 5.4), white(0.82));

    // Outline, terminal and charge are all centred on 966, the bar's middle. The charge is 14.4
    // wide out of the 20 left inside two-point margins, so the battery reads 72% full.
    const double b = places.batteryX;
    Path body;
    body.addRoundedRect(fromBottom(b, 960.5, 24, 11), 3);
    context.stroke(body, white(0.55), 1);
    roundedFill(context, fromBottom(b + 25.2, 963.6, 1.8, 4.8), 0.9, white(0.5));
    roundedFill(context, fromBottom(b + 2, 962.5, 14.4, 7), 1.6, white(0.88));

    // Three arcs over a dot: the upper part of circles around one centre.
    const platform::Point centre{places.wifiX, FullScreenFrame::screenH - 961};
    constexpr double degree = std::numbers::pi / 180;
    for (double radius : {4.2, 7.6, 11.0}) {
        // A new path for each radius, so no line joins one arc to the next. The angles lie 48
        // degrees either side of straight up, which is -90 with y down.
        Path arc;
        arc.arc(centre, radius, -138 * degree, -42 * degree, true);
        context.stroke(arc, white(0.88), 1.7);
    }
    disc(context, fromBottom(places.wifiX - 1.5, 959.5, 3, 3), white(0.88));
}

void dock(platform::GraphicsContext& context) {
    Path shelf;
    shelf.addRoundedRect(fromBottom(490, 10, 532, 68), 18);
    context.fill(shelf, white(0.13));
    context.stroke(shelf, white(0.16), 1);
    const std::array<Color, 9> tiles = {Color::rgb(0.29, 0.56, 0.95), Color::rgb(0.32, 0.74, 0.44), Color::rgb(0.94, 0.62, 0.24),
                                        Color::rgb(0.85, 0.34, 0.36), Color::rgb(0.55, 0.44, 0.86), Color::rgb(0.24, 0.72, 0.72),
                                        Color::rgb(0.90, 0.78, 0.30), Color::rgb(0.42, 0.47, 0.55), Color::rgb(0.09, 0.64, 0.58)};
    // Tiles are 48 wide with 10 between them. The ninth ends at 500 + 464 + 48 = 1012, 10 short of
    // the shelf's end at 1022, so adding or removing a tile means resizing the shelf.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        roundedFill(context, fromBottom(500 + 58.0 * i, 20, 48, 48), 11, tiles[i].withAlpha(0.55));
}

} // namespace

// The parameter hides the constant `logoSize`: here it is the measured size of the symbol, or
// nothing when there is no logo. The name then starts right at `leftInset`; with a logo 14 wide it
// starts at 16 + 14 + 17 = 47.
MenuBarPlaces menuBarPlaces(const std::optional<platform::Size>& logoSize) {
    MenuBarPlaces places;
    double x = leftInset;
    if (logoSize) {
        places.logo =
            Rect{leftInset, FullScreenFrame::screenH - menuMiddle - logoSize->height / 2, logoSize->width, logoSize->height};
        x += logoSize->width + 17;
    }
    places.nameX = x;
    x += textWidth("Finder", nameFont()) + 18;
    for (const char* title : menuTitles) {
        places.titleXs.push_back(x);
        x += textWidth(title, menuFont()) + 17;
    }
    // Placed from right to left, so a wider clock pushes all the status items left. A clock 120
    // wide starts at 1376, which puts the sliders at 1344, the battery at 1300 and the wifi symbol
    // at 1272. The last is the centre of its arcs; the others are left edges.
    places.clockX = clockEnd - textWidth(menuClock, menuFont());
    places.controlCentreX = places.clockX - 32;
    places.batteryX = places.controlCentreX - 44;
    places.wifiX = places.controlCentreX - 72;
    return places;
}

std::optional<platform::Symbol> menuLogo() { return platform::Symbol::named("apple.logo", logoSize); }

platform::Path paintBackdrop(platform::GraphicsContext& context, const std::optional<platform::Symbol>& logo) {
    wallpaper(context);
    glows(context);
    context.fillRect({0, 0, FullScreenFrame::screenW, menuBarHeight}, Color::rgb(0.04, 0.05, 0.08, 0.42));

    // Measured from the same logo that is drawn below, so the titles close up when the symbol
    // isn't available.
    MenuBarPlaces places = menuBarPlaces(logo ? std::optional(logo->size()) : std::nullopt);
    if (logo && places.logo) logo->draw(context, *places.logo, white(0.95));
    menuText(context, "Finder", nameFont(), places.nameX);
    // `menuBarPlaces` adds one x for each title in the same order, which keeps this shared index
    // in range.
    for (std::size_t i = 0; i < menuTitles.size(); ++i) menuText(context, menuTitles[i], menuFont(), places.titleXs[i]);
    menuText(context, menuClock, menuFont(), places.clockX);
    statusItems(context, places);

    // Filled after the menu bar, so it covers whatever lies under it. The same path is returned,
    // giving the caller exactly the outline that was painted.
    Path silhouette = housingPath(housing);
    context.fill(silhouette, Color::black());
    dock(context);
    return silhouette;
}

} // namespace notch
