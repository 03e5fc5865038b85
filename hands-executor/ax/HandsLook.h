#pragma once

#include "hands-executor/ax/HandsWalk.h"
#include "hands-executor/ax/OwnWindowGuard.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hands {

// The "window" title and "windowIndex" of a request; either may be absent.
std::pair<std::optional<std::string>, std::optional<std::int64_t>> handsWindowReference(const platform::Json& params);

// "look": walks one window afresh, keeps the look and answers one page of it.
platform::Json handsLook(const platform::Json& params, std::int64_t generation, OwnWindowGuard& guard, HandsLooks& looks);

// One page of a look from `from`, with the popup choices cached or, when
// `readOptions`, read within the per-result budget.
platform::Json handsLookResult(OwnWindowGuard& guard, HandsLooks& looks, const HandsSnapshot& look, std::int64_t from,
                               bool readOptions, std::int64_t generation);

platform::Json handsNodeJSON(const HandsNode& node, const std::optional<std::vector<std::string>>& options);

// Opens a popup's menu, reads its choice titles and closes it again; none when the
// menu does not open in time or its reads go unanswered.
std::optional<std::vector<std::string>> handsReadOptions(platform::desktop::Desktop& desktop, platform::desktop::Element popup,
                                                         std::int64_t generation);

} // namespace hands
