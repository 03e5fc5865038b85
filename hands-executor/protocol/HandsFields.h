#pragma once

#include "platform/core/Json.h"

#include <string_view>
#include <vector>

namespace hands {

// The allowed-keys check of the hands operations and the files verbs: every key of
// `object` must be in `allowed`, otherwise "invalid_request", "Unknown field" (the
// message names no key). Missing keys are the readers' business.
void handsFields(const platform::Json& object, const std::vector<std::string_view>& allowed);

// The keys a hands operation's params may carry; empty for an unknown operation.
const std::vector<std::string_view>& handsOperationKeys(std::string_view op);
// The keys a "files" object may carry for its verb; empty for an unknown verb.
const std::vector<std::string_view>& handsFilesKeys(std::string_view verb);

} // namespace hands
