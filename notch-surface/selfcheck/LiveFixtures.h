#pragma once

#include "notch-surface/selfcheck/FixtureMachine.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"

#include <memory>

namespace notch::selfcheck {

// The live surfaces that sections build once and later sections feed again,
// each with its own rising sequence number, and the machine they run on.
struct LiveFixtures {
    FixtureMachine machine;
    std::unique_ptr<Surface> pearl;
    int pearlSeq = 0;
    // The scroll section's surface, settled after its thread morph.
    std::unique_ptr<Surface> threadMorph;
};

// The run's fixtures, made on first use.
LiveFixtures& liveFixtures(Frame& frame);

} // namespace notch::selfcheck
