/*
 * Builds the payload of a pending question and hands out the run's one StreamFixtures, which hangs
 * off the frame's live fixtures so that separate check sections reach the same surfaces and
 * counters.
 */
#include "notch-surface/selfcheck/StreamFixtures.h"

#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/surface/Surface.h"
#include "platform/ui/ScrollView.h"

namespace notch::selfcheck {

platform::Json pendingWithChip() {
    return {{"transcript", "make this more coherent and concise"},
            {"replyText", ""},
            {"pending", true},
            {"typeRow", true},
            {"chips", platform::Json::array({"Screenshot 2026-08-12 at 5.30.57 pm.png"})}};
}

StreamFixtures& streamFixtures(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    if (!live.stream) live.stream = std::make_shared<StreamFixtures>();
    return *live.stream;
}

} // namespace notch::selfcheck
