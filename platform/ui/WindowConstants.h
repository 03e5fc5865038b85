#pragma once

// The window system's numeric constants for windows, kept as its own values
// so that stored and logged numbers mean the same.
namespace platform {

namespace WindowStyle {
constexpr unsigned borderless = 0;
constexpr unsigned titled = 1u << 0;
constexpr unsigned closable = 1u << 1;
constexpr unsigned miniaturizable = 1u << 2;
constexpr unsigned resizable = 1u << 3;
constexpr unsigned utilityWindow = 1u << 4;
constexpr unsigned nonactivatingPanel = 1u << 7;
constexpr unsigned hudWindow = 1u << 13;
constexpr unsigned fullSizeContentView = 1u << 15;
} // namespace WindowStyle

namespace WindowLevel {
constexpr int normal = 0;
constexpr int floating = 3;
constexpr int modalPanel = 8;
constexpr int mainMenu = 24;
constexpr int status = 25;
constexpr int popUpMenu = 101;
constexpr int screenSaver = 1000;
} // namespace WindowLevel

namespace CollectionBehavior {
constexpr unsigned canJoinAllSpaces = 1u << 0;
constexpr unsigned moveToActiveSpace = 1u << 1;
constexpr unsigned managed = 1u << 2;
constexpr unsigned transient = 1u << 3;
constexpr unsigned stationary = 1u << 4;
constexpr unsigned participatesInCycle = 1u << 5;
constexpr unsigned ignoresCycle = 1u << 6;
constexpr unsigned fullScreenPrimary = 1u << 7;
constexpr unsigned fullScreenAuxiliary = 1u << 8;
constexpr unsigned fullScreenNone = 1u << 9;
constexpr unsigned fullScreenAllowsTiling = 1u << 11;
constexpr unsigned fullScreenDisallowsTiling = 1u << 12;
} // namespace CollectionBehavior

namespace OcclusionState {
constexpr unsigned visible = 1u << 1;
} // namespace OcclusionState

} // namespace platform
