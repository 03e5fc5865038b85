#include "notch-surface/selfcheck/LiveFixtures.h"

namespace notch::selfcheck {

LiveFixtures& liveFixtures(Frame& frame) {
    if (!frame.live) frame.live = std::make_shared<LiveFixtures>();
    return *frame.live;
}

Surface& pearlSurface(LiveFixtures& live) {
    if (!live.pearl) live.pearl = live.machine.makeSurface();
    return *live.pearl;
}

} // namespace notch::selfcheck
