#pragma once

#include "platform/core/Json.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class TextView;
class View;
} // namespace platform

namespace notch {
class Surface;
}

// The questions the thread, residency and rest checks ask of a live surface.
// None records a check.
namespace notch::selfcheck {

// Shows a long thread: a reply view of epoch 9 and the next sequence number,
// scrolled back over `history`, with the receipt when one is given.
void pushThread(Surface& surface, int& seq, const std::string& turn, const std::optional<std::string>& receipt,
                const platform::Json& history);
// The height the text view's laid-out text uses; 0 without a layout.
double fittedHeight(const platform::TextView& view);
// The control keys of the thread document's built row views.
std::set<std::string> builtKeys(const Surface& surface);
// Moves the thread's clip view to `y` and lets the scroll view reflect it, as a
// reader's scroll does; nothing without a thread scroll view.
void scrollThreadClip(Surface& surface, double y);
// The clip origin that stands the thread against its newest row.
double threadBottomY(const Surface& surface);
// Sends a dormant view of this sequence number and lays the surface out at once.
void restView(Surface& surface, int seq, const platform::Json& payload);
// The hairline rules under `view` (half a point high, over 100 wide), depth first.
void rules(const platform::View& view, std::vector<const platform::View*>& found);

} // namespace notch::selfcheck
