#include "notch-surface/selfcheck/SelftestMode.h"

#include "notch-surface/wire/RunMode.h"

namespace notch {

void runSelftest() { modeUnavailable("--selftest"); }

} // namespace notch
