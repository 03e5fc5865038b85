#pragma once

#include "notch-surface/selfcheck/FixtureMachine.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"

#include "platform/gfx/Color.h"

#include <memory>
#include <optional>

namespace notch::selfcheck {

// The live surfaces that sections build once and later sections feed again,
// each with its own rising sequence number, and the machine they run on.
// What the pearl surface's ink walk hands on to its solid fence.
struct PearlWalk {
    int pearlInks = 0;
    int editorInks = 0;
    std::optional<platform::Color> chipFill;
};

struct LiveFixtures {
    FixtureMachine machine;
    std::unique_ptr<Surface> pearl;
    int pearlSeq = 0;
    PearlWalk pearlWalk;
    // The scroll section's surface, settled after its thread morph.
    std::unique_ptr<Surface> threadMorph;
};

// The run's fixtures, made on first use.
LiveFixtures& liveFixtures(Frame& frame);
// The pearl section's surface, made on first use; its counter is `pearlSeq`.
Surface& pearlSurface(LiveFixtures& live);

} // namespace notch::selfcheck
