#pragma once

#include "notch-surface/layout/Layout.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "notch-surface/wire/Geometry.h"
#include "platform/core/Json.h"
#include "platform/gfx/Rect.h"

#include <memory>
#include <string>

namespace notch {
class Surface;
}

// The fixed layouts and the shape surface the notch-outline, notification-list
// and thinking checks ask about. None records a check.
namespace notch::selfcheck {

struct LiveFixtures;

// Display 1, a 120-point notch 6 points from the left of a 320 by 500 screen.
Geometry edgeGeometry();
// Display 0, a 185-point notch at x 663 on the 1512 by 982 screen: every fixture surface's.
Geometry shapeGeometry();

// A short question and a four-character answer, with or without the entry row.
platform::Json junctionReplyPayload(bool typeRow);
Layout junctionFixtureLayout(const Frame& frame, bool typeRow);
Layout longQuestionLayout(const Frame& frame);
Layout countSliverLayout(const Frame& frame);
Layout hintRestLayout(const Frame& frame);
Layout dormantRestLayout(const Frame& frame);
Layout queuedStackLayout(const Frame& frame);

// The layout of the fixture on another screen.
Layout layoutOn(const Frame& frame, const Geometry& geometry, SurfaceState state, const platform::Json& payload);

// The notification layout keeps the dormant bar and no control but "notch".
bool collapses(const Frame& frame, const platform::Rect& dormantBar, const platform::Json& payload);
// The notification layout of n two-line items.
Layout listLayout(const Frame& frame, int n);
// The thinking layout keeps its logo and working text inside the bar.
bool thinkingContained(const Frame& frame, const Geometry& geometry, const platform::Json& payload);

// The "geometry" message of the shape geometry, virtual on request.
platform::Json shapeGeometryMessage(bool isVirtual);
// A surface on the shape geometry showing the junction reply with its entry row,
// in the given material, its outline settled without a frame step.
std::unique_ptr<Surface> shapeSurface(LiveFixtures& live, bool isVirtual, const std::string& material);

} // namespace notch::selfcheck
