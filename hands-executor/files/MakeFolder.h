#pragma once

#include "platform/core/Json.h"

namespace hands {

// "make_folder": makes the folder and any missing folders above it; a folder
// already there is fine ("created" false), anything else there is refused.
platform::Json handsFilesMakeFolder(const platform::Json& files);

} // namespace hands
