#pragma once

#include "notch-surface/lab/LabMachine.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <memory>

namespace notch::selfcheck {

// The "geometry" message of display 0 with a 185-point notch at x 663, 32 high,
// on a 1512-point-wide screen `screenHeight` points high.
platform::Json surfaceGeometryMessage(double screenHeight);

// A new surface on a machine of its own and a hand-moved clock, fed nothing but
// the host messages a check hands it.
class HostSurface {
public:
    HostSurface();

    Surface& surface() { return machine_->surface; }
    void send(const platform::Json& message) { machine_->surface.handle(message); }

private:
    platform::ManualClock clock_;
    std::unique_ptr<LabMachine> machine_;
};

} // namespace notch::selfcheck
