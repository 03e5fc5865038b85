#pragma once

#include <string>

namespace platform {

// The user's temporary folder: $TMPDIR when set, else /tmp, with no slash at its end.
std::string temporaryFolder();

} // namespace platform
