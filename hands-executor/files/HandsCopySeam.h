#pragma once

#include "platform/fs/TreeCopy.h"

#include <functional>

namespace hands {

// A seam for tests: when set, called with every event of a copy before the copy's
// own steering decides about it, so a test can change the source or cancel at an
// exact point. Unset in the program.
using HandsCopySeam = std::function<void(const platform::CopyEvent&)>;
HandsCopySeam& handsCopySeam();

} // namespace hands
