#include "notch-surface/selfcheck/LiveFixtures.h"

namespace notch::selfcheck {

LiveFixtures& liveFixtures(Frame& frame) {
    if (!frame.live) frame.live = std::make_shared<LiveFixtures>();
    return *frame.live;
}

} // namespace notch::selfcheck
