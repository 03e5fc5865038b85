#pragma once

#include <array>
#include <string_view>

// The fixed limits of the own-window guard.
namespace hands {

inline constexpr std::array<std::string_view, 7> veskTabBrowsers = {
    "com.apple.Safari",      "com.apple.SafariTechnologyPreview", "com.google.Chrome",
    "com.microsoft.edgemac", "company.thebrowser.Browser",        "com.brave.Browser",
    "org.mozilla.firefox"};
inline constexpr int veskTabWalkNodes = 400;
inline constexpr double veskTabWalkMs = 200;
inline constexpr float firefoxWakeTimeout = 3;
inline constexpr double veskTabFirefoxRereadMs = 4000;
inline constexpr double veskTabFirefoxSettleMs = 1000;
inline constexpr double veskSurfaceSettle = 0.15;

// Every message the guards send, and every read of a tab walk, gives up after this.
inline constexpr float veskGuardTimeout = 0.2f;
inline constexpr double veskTabRereadPause = 0.1;
inline constexpr int veskPageClimb = 256;

} // namespace hands
