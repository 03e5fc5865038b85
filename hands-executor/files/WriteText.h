#pragma once

#include "hands-executor/files/Sweeps.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <string>

namespace hands {

// "write_text": writes a UTF-8 text file. Without "replace" it only ever creates a
// new file, exclusively; with "replace" and something at the path, the previous
// file is replaced by handsReplaceFile and reported under "replaced".
platform::Json handsFilesWriteText(const platform::Json& files, HandsGeneration generation, const platform::Clock& clock);

// Creates a new file at `path` holding `text` (mode 0644 before the umask), never
// over anything: "destination_exists" when the name is taken. A write or close that
// fails removes the partly written file and fails with the system's text.
void handsCreateTextFile(const std::string& path, const std::string& text);

} // namespace hands
