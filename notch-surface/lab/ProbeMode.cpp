#include "notch-surface/lab/ProbeMode.h"

#include "notch-surface/wire/RunMode.h"

namespace notch {

void runProbe() { modeUnavailable("--probe"); }

} // namespace notch
