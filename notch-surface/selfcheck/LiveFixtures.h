#pragma once

#include "notch-surface/selfcheck/FixtureMachine.h"
#include "notch-surface/selfcheck/SelfcheckFrame.h"

#include "platform/core/Json.h"
#include "platform/gfx/Color.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

struct StreamFixtures;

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
    // The compose row's surface: made fresh by the click-through timer checks and
    // driven on by the live compose sections.
    std::unique_ptr<Surface> composeRow;
    int composeSeq = 0;
    // The key section's surface, which the recovery and hold checks take on.
    std::unique_ptr<Surface> keyRow;
    int keySeq = 0;
    // The stream and reader sections' surfaces, which later places of the run go on with.
    std::shared_ptr<StreamFixtures> stream;
    // The press sweep's findings, written out after the hover and card checks:
    // buttons whose held press changed nothing, and those a release left changed.
    std::vector<std::string> pressLess;
    std::vector<std::string> unrestored;
};

// The run's fixtures, made on first use.
LiveFixtures& liveFixtures(Frame& frame);
// The pearl section's surface, made on first use; its counter is `pearlSeq`.
Surface& pearlSurface(LiveFixtures& live);

// A fresh surface of the fixture machine at the fixture geometry; `still`
// also turns motion off, so that what it shows is at rest at once.
std::unique_ptr<Surface> freshSurface(LiveFixtures& live, bool still = true);

// The config the live fixtures start from: black surface, light inks, the
// shipped faces, and the six strings whose titles the press finders look for.
platform::Json fixtureConfig(bool motion);
// The live inks, the shipped faces, reduced motion, and the compose row's
// placeholder and escape strings.
platform::Json composeSurfaceConfig();

} // namespace notch::selfcheck
