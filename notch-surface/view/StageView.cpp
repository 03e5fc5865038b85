/*
 * Keeps a hit on a subview and turns one on the stage into none.
 */
#include "notch-surface/view/StageView.h"

namespace notch {

platform::View* StageView::hitTest(platform::Point pointInSuperview) {
    platform::View* hit = platform::View::hitTest(pointInSuperview);
    return hit == this ? nullptr : hit;
}

} // namespace notch
