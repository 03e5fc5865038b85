#include "notch-surface/wire/RunMode.h"

namespace notch {

RunMode runMode = RunMode::normal;
bool labEnabled = false;

} // namespace notch
