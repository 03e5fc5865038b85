#include "notch-surface/view/QuestionLiftView.h"

#include "notch-surface/view/NotchView.h"

namespace notch {

void QuestionLiftView::draw(platform::GraphicsContext& g, const platform::Rect&)
{
    if (auto source = notch.lock()) source->drawQueuedBubbles(g, true);
}

} // namespace notch
