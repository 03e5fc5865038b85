/*
 * Builds the host's geometry message and starts the fixture's machine on its own clock, which is
 * declared before the machine and so outlives it.
 */
#include "notch-surface/selfcheck/HostSurface.h"

namespace notch::selfcheck {

platform::Json surfaceGeometryMessage(double screenHeight) {
    return {{"t", "geometry"},     {"displayId", 0},
            {"notchX", 663.0},     {"notchWidth", 185.0},
            {"notchHeight", 32.0}, {"screen", {{"x", 0}, {"y", 0}, {"w", 1512}, {"h", static_cast<int>(screenHeight)}}}};
}

HostSurface::HostSurface() : machine_(std::make_unique<LabMachine>(clock_)) {}

} // namespace notch::selfcheck
