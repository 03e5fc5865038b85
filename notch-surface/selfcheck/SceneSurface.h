#pragma once

#include "notch-surface/lab/LabMachine.h"
#include "notch-surface/wire/SurfaceState.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <string>

namespace notch::selfcheck {

// A real surface on a machine of its own and a hand-moved clock, set on the
// surface fixture geometry (notch x 663, 185 wide, 32 high), fed only host
// messages. Each view it is fed carries the next sequence number, so the render
// gate never drops one as stale.
class SceneSurface {
public:
    SceneSurface();

    Surface& surface() { return machine_->surface; }
    // Hands the surface a view of `state` with `payload`, epoch 1, one turn id.
    void show(SurfaceState state, const platform::Json& payload, const std::string& turnId = "scene");

private:
    platform::ManualClock clock_;
    std::unique_ptr<LabMachine> machine_;
    std::int64_t seq_ = 0;
};

} // namespace notch::selfcheck
