#include "hands-executor/ax/Displays.h"

#include "hands-executor/protocol/Failure.h"
#include "hands-executor/protocol/Readers.h"

#include <cmath>

namespace hands {

std::vector<platform::desktop::Screen> activeDisplays(platform::desktop::Desktop& desktop) {
    auto screens = desktop.windowServer().displays();
    if (screens.empty()) throw Failure("action_failed", "Cannot enumerate displays");
    return screens;
}

platform::Json displays(const std::vector<platform::desktop::Screen>& screens) {
    platform::Json list = platform::Json::array();
    for (const auto& screen : screens) {
        // Pixels across divided by points across, as the system gives the two widths.
        double pixelsWide = std::round(screen.frame.width * screen.scale);
        double scale = screen.frame.width > 0 ? pixelsWide / screen.frame.width : screen.scale;
        list.push_back({{"id", screen.id}, {"bounds", rectangle(screen.frame)}, {"scale", scale}});
    }
    return list;
}

} // namespace hands
