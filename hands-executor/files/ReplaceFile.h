#pragma once

#include "hands-executor/files/Sweeps.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <optional>
#include <string>

namespace hands {

// Replaces the file or link at `destination` with a new file, a checked copy of
// `source` (move and rename) or one holding `text`, never losing the previous
// one: the new file is prepared and flushed in a
// ".vesk-replace-" folder beside the destination and given the previous file's
// mode (and owner and access list where allowed); then it takes the name, in one
// swap where the volume can, and only then does the previous file go to the Trash.
// With a source, the source goes last, once checked against the new file.
// `clock` dates the previous file's entry in the Trash.
// Each completed replacement adds {"path", "trashPath"} to `replaced`. Every
// failure says where each file is; a crash leaves every file at a path the
// replacement folder or the Trash shows.
void handsReplaceFile(const std::optional<std::string>& source, const std::optional<std::string>& text,
                      const std::string& destination, HandsGeneration generation, const platform::Clock& clock,
                      platform::Json& replaced);

} // namespace hands
