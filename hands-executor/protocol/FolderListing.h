#pragma once

#include "hands-executor/protocol/Cancellation.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <string>

namespace hands {

// Lists one folder's direct contents, hidden items included, nothing descended
// into, in the order the file system gives them: {"files": [entries]} and, with an
// age filter, "filter" with when and against which cutoff it was evaluated.
// `filter` is the filter object or nullptr; `path` was already checked absolute.
// `clock` gives the time the age filter counts back from.
// A folder or item that cannot be read fails with the system's text
// ("action_failed"); a cancellation between items fails as "cancelled".
platform::Json listFiles(const std::string& path, const platform::Json* filter, const Cancellation& cancellation,
                         std::int64_t generation, const platform::Clock& clock);

} // namespace hands
