#pragma once

#include "platform/core/Json.h"
#include "platform/desktop/Desktop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hands {

// One resolved running application; its element answers within the hands' time-out.
struct HandsApp {
    std::int32_t pid = 0;
    std::string name;
    std::optional<std::string> bundleId;
    platform::desktop::Element element;

    platform::Json json() const;
};

// The workspace's running applications, in its order, without the terminated ones.
std::vector<platform::desktop::RunningApp> handsRunningApplications(platform::desktop::Desktop& desktop);

// "regular" or "accessory"; none for an app that shows no face (background-only, prohibited).
std::optional<std::string> handsAppKind(const platform::desktop::RunningApp& app);

// The application a request's "app" names by exactly one of "pid", "bundleId" or "name".
HandsApp handsApp(platform::desktop::Desktop& desktop, const platform::Json* app);

// A window of `app`: without a title the main, then the focused, then the first one
// not minimized; with a title the one window of exactly that title, or the one at
// `index` when it has that title. Gives the window and its title.
std::pair<platform::desktop::Element, std::string> handsWindow(platform::desktop::Desktop& desktop, const HandsApp& app,
                                                               const std::optional<std::string>& title,
                                                               std::optional<std::int64_t> index);

} // namespace hands
