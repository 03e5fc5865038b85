#pragma once

#include <string>

namespace platform {

// A random (version 4) UUID in its upper-case 36-character form.
std::string makeUuid();

} // namespace platform
