#include "notch-surface/selfcheck/StreamFixtures.h"

#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/surface/Surface.h"

namespace notch::selfcheck {

StreamFixtures& streamFixtures(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    if (!live.stream) live.stream = std::make_shared<StreamFixtures>();
    return *live.stream;
}

} // namespace notch::selfcheck
