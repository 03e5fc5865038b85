#pragma once

#include "platform/core/Json.h"

#include <string>
#include <vector>

namespace notch {

// The snapshot renderer: builds its own surface, renders the run the command
// line `args` asks for into `outDir` and ends the process itself.
[[noreturn]] void runSnapshot(const std::string& outDir, const std::vector<std::string>& args);

// The argument after the first "--snapshot" unless it begins with "--", else the
// current directory followed by "/vesk-notch-shots".
std::string snapshotOutDir(const std::vector<std::string>& args);

// The set-up messages of every run: a 1512 by 982 point screen with a physical
// notch, then the lab's config with the logo and font folders found from the
// program's place, the lab colours and fonts and the interface strings.
platform::Json snapshotGeometry();
platform::Json snapshotConfig();

} // namespace notch
