#pragma once

#include "notch-surface/selfcheck/SelfcheckFrame.h"
#include "platform/core/Json.h"
#include "platform/gfx/Color.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class View;
}
namespace notch {
class FirstMouseButton;
class Surface;
} // namespace notch

// The surface the press, hover and card checks press, and the finders they use
// on what it built. None records a check.
namespace notch::selfcheck {

// The payloads the press checks share: a reply with a draft, rows, chips and
// drop actions; a reply with a read-only draft; three timed notification rows;
// and a drop card of two staged files.
platform::Json fullPressPayload();
platform::Json readOnlyDraftPayload();
platform::Json notifListPayload();
platform::Json dropCardPayload();

// One scene of the press and hover sweeps.
struct PressScene {
    std::string label;
    std::string state;
    platform::Json payload;
};

// The seven sweep scenes, from the reply to the sliver.
std::vector<PressScene> pressScenes();

// A swept button's name: the scene, its place in the scene's buttons and its label.
std::string buttonName(const std::string& scene, std::size_t place, const FirstMouseButton& button);

// A fresh surface on the run's machine showing one state and payload, built as
// the host would build it: geometry, config (reduced motion when `motion` is
// off), then the view of epoch 1, turn "p1", sequence 1.
std::unique_ptr<Surface> pressSurface(Frame& frame, const std::string& state, const platform::Json& payload, bool motion = false);

// The first press button of the subtree, in pre-order, whose title is exactly `title`.
FirstMouseButton* buttonTitled(const platform::View& view, const std::string& title);

// Every press button of the subtree, in the order the view tree holds them.
void allPressButtons(const platform::View& view, std::vector<FirstMouseButton*>& found);

// The surface's first press button whose action joins a thread row.
FirstMouseButton* threadJoinButton(const Surface& surface);

// Bar x, bar width and bar height of the shape spring's target.
std::array<double, 3> springTarget(const Surface& surface);

// Presses the dismiss of notification row `row` as a click on the drawn row would.
void dismissDrawnRow(Surface& surface, int row);

// The texts of the payload's notification rows; "?" for a row without a message.
std::vector<std::string> rowsOf(const platform::Json& payload);

// The button's layer ground as it stands now.
std::optional<platform::Color> groundNow(const FirstMouseButton& button);

// Both clear (missing or alpha under 0.001), or both present and equal.
bool sameGround(const std::optional<platform::Color>& a, const std::optional<platform::Color>& b);

} // namespace notch::selfcheck
