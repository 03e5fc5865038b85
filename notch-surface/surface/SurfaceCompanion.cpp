// The companion design: its spring curves, the face frame and the companion clock.
#include "notch-surface/surface/Surface.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

bool isOneOf(std::optional<CompanionDrawn> drawn, std::initializer_list<CompanionDrawn> shapes) {
    return drawn && std::find(shapes.begin(), shapes.end(), *drawn) != shapes.end();
}

CompanionMotion::Curve chosenCurve(std::optional<CompanionDrawn> from, std::optional<CompanionDrawn> to,
                                   const CompanionMotion& motion) {
    using enum CompanionDrawn;
    if (from == hidden || to == hidden) return motion.hide;
    if (isOneOf(to, {rest, status})) return from == hover ? motion.hover : motion.morph;
    if (to == hover) return isOneOf(from, {rest, hover, status}) ? motion.hover : motion.morph;
    if (to == live) return from == live ? motion.morph : motion.on;
    return motion.morph;
}

} // namespace

CompanionMotion::Curve Surface::companionCurve(std::optional<CompanionDrawn> from, std::optional<CompanionDrawn> to,
                                               const CompanionMotion& motion, bool reducedMotion) {
    auto curve = chosenCurve(from, to, motion);
    if (reducedMotion) curve.c = 2 * std::sqrt(curve.k);
    return curve;
}

platform::Rect Surface::companionFaceFrame(const platform::Rect& face, const platform::Rect& notch, double fold) {
    double f = std::clamp(fold, 0.0, 1.0);
    double scale = 1 - 0.6 * f;
    double midX = face.midX() + (notch.minX() + face.width / 2 + 6 - face.midX()) * f;
    double width = face.width * scale;
    double height = face.height * scale;
    platform::Rect scaled{midX - width / 2, face.midY() - height / 2, width, height};
    return scaled.insetBy(-9, -9);
}

void Surface::syncCompanionClock() {}
void Surface::stopCompanionClock() {}

} // namespace notch
