#pragma once

#include "platform/core/Json.h"

namespace hands {

// "info": the computer's name and the boot volume's name and capacities.
platform::Json handsFilesInfo(const platform::Json& files);

} // namespace hands
