#include "notch-surface/selfcheck/StreamFixtures.h"

#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/surface/Surface.h"
#include "platform/ui/ScrollView.h"

namespace notch::selfcheck {

std::optional<platform::Rect> composeRowFrame(const Surface& surface) {
    const platform::View* composeView = surface.composeView();
    const platform::ScrollView* row = composeView ? composeView->enclosingScrollView() : nullptr;
    return row ? std::optional(row->frame()) : std::nullopt;
}

StreamFixtures& streamFixtures(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    if (!live.stream) live.stream = std::make_shared<StreamFixtures>();
    return *live.stream;
}

} // namespace notch::selfcheck
