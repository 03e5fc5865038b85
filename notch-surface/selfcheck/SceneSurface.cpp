/*
 * Holds one lab machine on its own clock, gives its surface a screen at construction and then
 * shows any state on request as a numbered view.
 */
#include "notch-surface/selfcheck/SceneSurface.h"

namespace notch::selfcheck {

SceneSurface::SceneSurface() : machine_(std::make_unique<LabMachine>(clock_)) {
    machine_->surface.handle({{"t", "geometry"},
                              {"displayId", 1},
                              {"notchX", 663},
                              {"notchWidth", 185},
                              {"notchHeight", 32},
                              {"screen", {{"x", 0}, {"y", 0}, {"w", 1512}, {"h", 982}}}});
}

// The counter rises before it is written while the epoch stays 1, so each call carries a higher
// seq than the last, even for the same turn.
void SceneSurface::show(SurfaceState state, const platform::Json& payload, const std::string& turnId) {
    machine_->surface.handle({{"t", "view"},
                              {"epoch", 1},
                              {"turnId", turnId},
                              {"seq", ++seq_},
                              {"state", std::string(rawValue(state))},
                              {"payload", payload}});
}

} // namespace notch::selfcheck
