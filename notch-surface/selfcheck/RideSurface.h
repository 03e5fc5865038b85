#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "platform/core/Json.h"

#include "platform/gfx/Rect.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class View;
}
namespace notch {
class Surface;
}

// The surface the transition checks step frame by frame, and the numbered
// views they send it. None records a check.
namespace notch::selfcheck {

// A fresh surface on the run's machine with the fixture screen, solid material
// and the compose row's strings; it shows nothing until a view arrives.
std::unique_ptr<Surface> rideSurface(Frame& frame, bool reducedMotion = false);

// Raises the section's counter and hands the surface a view of epoch 1 with it.
void push(Surface& surface, int& seq, const std::string& turn, const platform::Json& payload,
          const std::string& state = "reply");

// What a frame-by-frame run of the shape spring measured of the compose row.
struct RideRun {
    // Largest gap between the row's ridden bottom and 18 points above the live edge.
    double edgeErrPt = 0;
    // Largest gap between where the row's scroll view is drawn and its rest plus its ride.
    double viewErrPt = 0;
    // Largest overhang of the row, the send disc or the field below the content's bottom.
    double cropPt = 0;
    // Smallest of the content's alpha and the inline alpha.
    double minAlpha = 1.0;
    int frames = 0;
    bool rode = false;
};

// Steps the spring at 1/120 s until it rests or `frames` steps were taken,
// measuring every frame the compose row is built on and calling `each` after it.
RideRun run(Surface& surface, const std::optional<platform::Rect>& rowRest, int frames,
            const std::function<void(Surface&)>& each = nullptr);

// A notification list of `count` rows, each two minutes old.
platform::Json notifRows(int count);

// A streaming reply to an invoice request, with the compose row.
platform::Json streamingPayload();

// The streaming reply with one queued follow-up.
platform::Json queuedStreamingPayload();

// The content and the inline alpha are both blank and nothing rides.
bool blanked(const Surface& surface);

// The view sits in the surface's content view's subtree.
bool inContent(const Surface& surface, const platform::View* view);

} // namespace notch::selfcheck
