/*
 * Finds one System Settings window by collecting the pids of the running app, then scanning the
 * on-screen window list for the largest match. It keeps no state between calls.
 */
#include "window-shim/SettingsWindow.h"

#include <algorithm>
#include <vector>

namespace SettingsWindow {

namespace {

constexpr const char* settingsBundleId = "com.apple.systempreferences";
constexpr double minWidth = 320;
constexpr double minHeight = 240;

// Returns a list because several running entries may share the bundle id; terminated ones are
// skipped.
std::vector<std::int32_t> settingsPids(platform::desktop::Desktop& desktop) {
    std::vector<std::int32_t> pids;
    for (const auto& app : desktop.workspace().runningApplications()) {
        if (!app.terminated && app.bundleId == settingsBundleId) pids.push_back(app.pid);
    }
    return pids;
}

} // namespace

std::optional<Record> largest(platform::desktop::Desktop& desktop) {
    auto pids = settingsPids(desktop);
    if (pids.empty()) return std::nullopt;
    std::optional<platform::desktop::WindowInfo> winner;
    // Front to back; the desktop's own elements sit below layer 0 and never qualify.
    for (const auto& window : desktop.windowServer().windowList(true)) {
        const auto& b = window.bounds;
        // 320 × 240 just qualifies, 319 × 900 does not. The finite test matters because an
        // infinite width would pass the minimum and win on area.
        bool candidate = std::find(pids.begin(), pids.end(), window.ownerPid) != pids.end() && window.layer == 0 &&
                         b.isFinite() && b.width >= minWidth && b.height >= minHeight;
        // The strict comparison keeps the earlier, frontmost window on a tie: a second 800 × 600
        // doesn't replace the first.
        if (candidate && (!winner || b.width * b.height > winner->bounds.width * winner->bounds.height)) winner = window;
    }
    if (!winner || !(winner->bounds.width > 0)) return std::nullopt;
    const auto& b = winner->bounds;
    return Record{b.x, b.y, b.width, b.height, double(winner->number)};
}

} // namespace SettingsWindow
