#pragma once

#include "hands-executor/ax/HandsActing.h"
#include "hands-executor/ax/HandsApp.h"
#include "platform/core/Json.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The sequence every acting hands operation runs around its effect: refuse the
// assistant's own app and a browser window showing its web app, let the cursor glide
// to where the effect lands and ripple after a success.
namespace hands {

using platform::desktop::Element;

// Throws the own-window refusal for the assistant's own application.
void handsNotVesk(OwnWindowGuard& guard, const HandsApp& app);

// The focused and the main window (once when they are one), else the first window
// not minimized; possibly none.
std::vector<Element> handsKeyWindows(OwnWindowGuard& guard, const HandsApp& app);

// The tab guard over the given windows, or over the first key window when none are
// given. True when it waited or read again, so the caller checks again.
bool handsNotVeskTab(OwnWindowGuard& guard, const HandsApp& app, const std::vector<Element>& windows, bool rereadIfEmpty);

// The tab guard over the key windows, again until no pass waited.
void handsNotVeskKeyWindows(OwnWindowGuard& guard, const HandsApp& app);

void handsArrive(HandsActing& acting, const std::optional<Rect>& frame, const HandsApp& app, std::int64_t generation);

// Ripples when the result's "ok" is the boolean true; gives the result back unchanged.
platform::Json handsLanded(const HandsCursor& cursor, platform::Json result);

struct HandsFocused {
    std::optional<platform::Json> target; // handsTargetJSON of the focused element
    std::optional<Rect> frame;
};

HandsFocused handsFocusedTarget(OwnWindowGuard& guard, const HandsApp& app);

} // namespace hands
