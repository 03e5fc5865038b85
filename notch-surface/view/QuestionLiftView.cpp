/*
 * Asks the notch view for the lifted pass, which leaves out the inline bubbles.
 */
#include "notch-surface/view/QuestionLiftView.h"

#include "notch-surface/view/NotchView.h"

namespace notch {

void QuestionLiftView::draw(platform::GraphicsContext& g, const platform::Rect&) {
    if (NotchView* source = notch.get()) source->drawQueuedBubbles(g, true);
}

} // namespace notch
