#include "notch-surface/selfcheck/HostSurface.h"

namespace notch::selfcheck {

HostSurface::HostSurface() : machine_(std::make_unique<LabMachine>(clock_)) {}

} // namespace notch::selfcheck
