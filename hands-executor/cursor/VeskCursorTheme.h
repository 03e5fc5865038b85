#pragma once

#include "hands-executor/cursor/VeskCursorLook.h"
#include "hands-executor/cursor/VeskCursorTrack.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"
#include "platform/text/DataFont.h"
#include "platform/ui/Layer.h"

#include <memory>
#include <optional>
#include <vector>

// What the overlay pointer looks like: its constants, the arrow and click cue
// artwork, the click animation's tracks and transforms, and the name badge.
// Artwork is drawn from a 128-unit design canvas; `local` turns a canvas point
// into points relative to the arrow's tip.
namespace hands::VeskCursorTheme {

using platform::Point;

inline constexpr double canvasUnits = 128;
inline constexpr Point hotspot{55, 30};
inline constexpr double display = 42;
inline constexpr double unit = display / canvasUnits;
inline constexpr double pointerCanvas = 160;
inline constexpr Point hotspotInPanel{80, 80};
inline constexpr Point ringCenter{60, 60};
inline constexpr double rippleLength = 0.52;
inline constexpr double clickEffects = 0.55;
inline constexpr double squish = 0.12;
inline constexpr double outlineFade = 0.6;
inline constexpr double badgeHold = 2.0;
inline constexpr double badgeFade = 0.4;
inline constexpr double badgeGap = 25;
inline constexpr double badgeSpread = 8;
inline constexpr double hoverPoll = 0.08;
inline constexpr double repin = 1.0;
inline constexpr Point layerAnchor{64, 64};
inline constexpr Point clickPosition{74, 67};

// A point of a Bezier outline with its handles, as offsets from the point.
struct PathPoint {
    Point point;
    Point into;
    Point out;
};

struct Stroke {
    double width; // canvas units
    double opacity;
};

const std::vector<PathPoint>& pointerPath();
const std::vector<Stroke>& pointerGlow();
const std::vector<Stroke>& cueGlow();
const std::vector<std::pair<Point, Point>>& clickLines();

const VeskCursorTrack& clickPointerScale();
const VeskCursorTrack& clickScale();
const VeskCursorTrack& clickOpacity();

enum class Action { idle, click };
int frames(Action action);
int still(Action action);
double duration(Action action);
// The frame of an action `t` seconds in, at 30 frames a second.
int frame(Action action, double t, bool reduceMotion);

// The momentary click effects.
struct Glow {
    Point center;
    double radius = 0;
    double opacity = 0;
};
struct Ripple {
    double radius = 0;
    double lineWidth = 0;
    double opacity = 0;
};
struct Effects {
    std::optional<Glow> glow;
    std::optional<Ripple> ripple;
    double squish = 0;
};

struct CueState {
    platform::AffineTransform transform;
    double opacity = 0;
};

struct Float {
    Point offset; // canvas units
    double angle = 0;
};

platform::Color color(const CursorRgb& components, double alpha);
Point local(Point canvasPoint);
platform::Path path(const std::vector<PathPoint>& points, bool closed);

platform::AffineTransform layerTransform(Point position, double scale);
platform::AffineTransform pointerTransform(Action action, double frame);
std::optional<CueState> cueState(Action action, double frame);

// The idle float: a slow loop of four seconds.
Float floatOffset(double t);
double badgeAlpha(double t);
double fadeOut(double t);
platform::Size pill(platform::Size size);

// Builds the arrow group and the hidden click cue into a new root layer whose
// origin is the arrow's tip; `pointer` and `click` are set to the new layers.
std::shared_ptr<platform::Layer> artwork(const VeskCursorLook& look, double scale, std::shared_ptr<platform::Layer>& pointer,
                                         std::shared_ptr<platform::Layer>& click);

// The font file shipped two levels above the executable, else the system font.
std::optional<platform::DataFont> typeface(double size);
// The name badge rendered once into a layer's contents.
std::shared_ptr<platform::Layer> badge(const VeskCursorLook& look, double scale);

} // namespace hands::VeskCursorTheme
