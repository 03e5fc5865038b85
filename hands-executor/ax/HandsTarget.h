#pragma once

#include "hands-executor/ax/HandsActing.h"
#include "hands-executor/ax/HandsApp.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/ax/HandsWalk.h"
#include "hands-executor/protocol/Failure.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Turns the element an "act" names, by the id a look printed or by its exact label,
// into the live element and the look it belongs to. An id never silently reaches
// another element than the one the caller saw, and a label is used only when it
// names one element of a window read whole.
namespace hands {

struct HandsResolved {
    std::shared_ptr<HandsNode> node;
    std::shared_ptr<HandsSnapshot> look;
};

// The label the element has now, computed as the walk computes it.
std::string handsCurrentLabel(HandsReader& reader, Element element, const std::string& role);

// A failure that carries the first page of `look` (without reading popups) and,
// when given, the candidate ids.
Failure handsFailure(HandsActing& acting, const std::string& code, const std::string& message, const HandsSnapshot& look,
                     const std::optional<std::vector<std::string>>& candidates, std::int64_t generation);

// {"role","label"[,"frame"]}: the element an action landed on.
platform::Json handsTargetJSON(const std::string& role, const std::string& label, const std::optional<Rect>& frame);

// `within`, when given, is the look a label is resolved in again (after the tab guard waited).
HandsResolved handsTarget(HandsActing& acting, const HandsApp& app, const platform::Json& params, const platform::Json& action,
                          std::int64_t generation, const std::shared_ptr<HandsSnapshot>& within);

} // namespace hands
