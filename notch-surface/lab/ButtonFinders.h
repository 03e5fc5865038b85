#pragma once

#include "notch-surface/view/FirstMouseButton.h"

#include <vector>

namespace platform {
class View;
}

namespace notch {

// Finding the surface's buttons in its view tree, so that the snapshot run can
// show them held or hovered without a real event. The walks go depth first, a
// view before its subviews, subviews in order.

// Every button whose title reads exactly "Send", appended to `into`.
void collectSend(platform::View& view, std::vector<FirstMouseButton*>& into);
// Every untitled button strictly taller than 40 points, appended to `into`.
void collectRowButtons(platform::View& view, std::vector<FirstMouseButton*>& into);
// The first direct subview of `view` that is a button titled "✕"; none without one.
FirstMouseButton* dismissButton(platform::View& view);

} // namespace notch
