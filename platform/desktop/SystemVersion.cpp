/*
 * Turns the desktop's version text into three numbers.
 */
#include "platform/desktop/SystemVersion.h"

#include "platform/desktop/Desktop.h"

#include <cstdio>

namespace platform::desktop {

SystemVersion systemVersion(const Desktop& desktop) {
    std::string text = desktop.read([](const DesktopModel& model) { return model.settings.osVersion; });
    SystemVersion version;
    // Parts left out stay 0, so "15.1" gives 15, 1, 0; an empty text makes sscanf return EOF,
    // below 1 too.
    if (std::sscanf(text.c_str(), "%d.%d.%d", &version.major, &version.minor, &version.patch) < 1) return {14, 5, 0};
    return version;
}

} // namespace platform::desktop
