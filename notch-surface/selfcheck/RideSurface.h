#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "platform/core/Json.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ScrollView;
class View;
} // namespace platform
namespace notch {
class Surface;
struct QueuedLine;
} // namespace notch

// The surface the transition checks step frame by frame, the numbered views
// they send it, and what the queue and question checks read back of its queued
// lines and its glass. None records a check.
namespace notch::selfcheck {

// A fresh surface on the run's machine with the fixture screen, solid material
// and the compose row's strings; it shows nothing until a view arrives.
std::unique_ptr<Surface> rideSurface(Frame& frame, bool reducedMotion = false);

// Raises the section's counter and hands the surface a view of epoch 1 with it.
void push(Surface& surface, int& seq, const std::string& turn, const platform::Json& payload, const std::string& state = "reply");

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

// The follow-up the queued fixtures send while the answer streams (39 characters).
inline constexpr const char* queuedFollowUp = "did the Hollis shop order ship out yet?";

// The streaming reply with the follow-up queued as "q1".
platform::Json queuedStreamingPayload();

// The content and the inline alpha are both blank and nothing rides.
bool blanked(const Surface& surface);

// The view sits in the surface's content view's subtree.
bool inContent(const Surface& surface, const platform::View* view);

// One queued line of a fixture; "inTurn" is written only when it is set.
struct FixtureLine {
    std::string id;
    std::string text;
    bool inTurn = false;
};

// The working line every question fixture shows.
inline constexpr const char* questionWorkingLine = "Checking Thursday morning on her calendar";

// The payload with "queued" set to the lines, in order.
platform::Json stack(const std::vector<FixtureLine>& lines, platform::Json payload);
// The thinking island's working line over the lines.
platform::Json islandPl(const std::vector<FixtureLine>& lines);
// A question waiting for its answer, the compose row open, over the lines.
platform::Json pending(const std::vector<FixtureLine>& lines, const std::string& transcript);

// The first queued bubble's ink as drawn (its line's ink, its arrival and the
// inline alpha); 0 while no queued bubble is laid out.
void look(const Surface& surface, std::vector<double>& samples);
// The ink of the shown queued line with this id; -1 when none is shown.
double ink(const Surface& surface, const std::string& id);
// The second queued line is on its way in (full: it has arrived).
bool landing(const Surface& surface, bool full);

// The notch view drawn off screen, with its pixels per point.
struct Rendering {
    platform::Bitmap bitmap;
    double scaleX = 1;
    double scaleY = 1;
};
std::optional<Rendering> render(Surface& surface);
// The colour the drawn glass shows a third into a control, 2 points under its top.
std::optional<platform::Color> paper(Surface& surface, const std::string& key);
// The largest channel difference; 9 when either colour is missing.
double distance(const std::optional<platform::Color>& a, const std::optional<platform::Color>& b);
// The first rectangle starts at or under the second's bottom; false when either is missing.
bool below(const std::optional<platform::Rect>& a, const std::optional<platform::Rect>& b);

// The ids of queued lines, in order.
std::vector<std::string> lineIds(const std::vector<QueuedLine>& lines);
// Each sample at least the one before, less 0.0001.
bool neverFalls(const std::vector<double>& samples);
// A rectangle as a note writes it; an empty object when missing.
platform::Json rectOrEmpty(const std::optional<platform::Rect>& rect);

// The offset and velocity of one ride channel ("typeField", "typeField.height" ...), when it rides.
struct RideMark {
    double offset = 0;
    double velocity = 0;
    bool operator==(const RideMark&) const = default;
};
std::optional<RideMark> rideMark(const Surface& surface, const std::string& key);

// The compose row's scroll view; none while the row is not built.
platform::ScrollView* composeRow(const Surface& surface);
// Its frame; none while the row is not built.
std::optional<platform::Rect> composeRowFrame(const Surface& surface);
// The send disc's frame; none without one.
std::optional<platform::Rect> discFrame(const Surface& surface);

} // namespace notch::selfcheck
