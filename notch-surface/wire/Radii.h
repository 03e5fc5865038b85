/*
 * Holds corner radii as inline compile-time constants, one shared definition for all includers.
 */
#pragma once

namespace notch::Radii {

// Corner radii, in points.
inline constexpr double keycap = 4;
inline constexpr double chip = 6;
inline constexpr double control = 8;
inline constexpr double bubble = 10;
inline constexpr double card = 12;
inline constexpr double field = 14;
inline constexpr double panel = 16;
inline constexpr double panelFlare = 10;
inline constexpr double islandFlare = 6;
// Equal to bubble and panelFlare but independent of them.
inline constexpr double island = 10;
inline constexpr double companion = 22;

} // namespace notch::Radii
