#pragma once

#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/CompanionMotion.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// What the jump measures read from the surface as a frame is recorded: the
// bar's height as drawn now, the spring's curve, and whether the shape spring
// is driven.
struct JumpSight {
    double barHeight = 0;
    CompanionMotion::Curve curve{366, 24.7};
    bool springDriven = false;
};

// The jump thresholds: a move under a point is no jump; an ink may change by
// one frame of a 0.12 s fade, with a little slack.
inline constexpr double jumpSlackPt = 1;
inline constexpr double barJumpMin = 0.01;
inline constexpr double inkJumpMin = (1.0 / 120) / 0.12 + 0.002;

// How far a ride moves in one film frame under `curve`; 0 without a ride.
double rideStep(const std::optional<Surface::RideChannel>& ride, CompanionMotion::Curve curve);

// Compares frame `k`'s facts with the previous frame record (none for the
// settled start), allowing for what the springs move in one frame. Every jump
// found goes, unrounded, into its list of `jumps` and, rounded, into `fx.json`;
// the status row's order is checked on every frame.
void measureJumps(std::int64_t k, FilmLab::Facts& fx, const FilmLab::Frame* prev, const std::vector<std::string>& captions,
                  double barJump, const JumpSight& sight, FilmLab::Jumps& jumps);

} // namespace notch
