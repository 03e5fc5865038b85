#pragma once

#include "notch-surface/layout/Layout.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/wire/SurfaceState.h"
#include "platform/core/Json.h"
#include "platform/gfx/Rect.h"

#include <string>
#include <vector>

namespace platform {
class View;
}

namespace notch {
class Surface;
}

// The questions the checks ask of layouts and views again and again. Pure
// functions of their inputs and the frame's shared values; none records a check.
namespace notch::selfcheck {

// The shape spring's decay rate and its damped angular frequency, sqrt(366 - 12.35²).
inline constexpr double springRate = 12.35;
inline constexpr double springOmega = 14.610869241766556;

// Half a point of slack on every side: the inner rectangle, shrunk by 0.5, lies
// within the outer one grown by 0.5.
bool rectContained(const platform::Rect& outer, const platform::Rect& inner);
// Each shrunk by 0.5, the two do not intersect: touching, or overlapping by less
// than a point, counts as clear.
bool rectsClear(const platform::Rect& a, const platform::Rect& b);

// The layout engine on the fixture geometry and the run's tokens; the reply text
// is the payload's "replyText".
Layout layoutFor(const Frame& frame, SurfaceState state, const platform::Json& payload, bool editing = false);
// A reply in the neo design.
Layout layoutForNeo(const Frame& frame, const platform::Json& payload);
// A reply on a screen only 420 points high.
Layout shortLayout(const Frame& frame, const platform::Json& payload, bool editing);

// Equal for two layouts exactly when bars, radii, scroll flag and every control
// frame agree to a tenth of a point.
std::string layoutFingerprint(const Layout& layout);
// The unqualified name of a view's dynamic type.
std::string className(const platform::View& view);
// A view's subtree: frames, layer transforms and children in text order.
std::string treePrint(const platform::View& view);
// A surface's bar, main controls, content frame, spring target size and content tree.
std::string geomPrint(Surface& surface);

struct SpringFit {
    double canonicalDeviation = 0;
    double exactDeviation = 0;
    double peak = 0;
};
// The shape spring stepped in closed form by each step, measured against the
// canonical sampled curve and the exact solution.
SpringFit stepped(const std::vector<double>& steps);
// The exact step response of the shape spring at `t` seconds.
double exactSpring(double t);

} // namespace notch::selfcheck
