// The two statics of the film measurement that need no film: finding the send
// disc in a view tree, and telling a resolving row from a snapping one.
#include "notch-surface/lab/FilmLab.h"
#include "notch-surface/wire/SpringStep.h"

#include <cmath>

namespace notch {

platform::Button* FilmLab::sendDisc(platform::View& view) {
    for (const auto& sub : view.subviews()) {
        auto* button = dynamic_cast<platform::Button*>(sub.get());
        if (button && button->action() == "typeFieldSubmitted") return button;
        if (auto* found = sendDisc(*sub)) return found;
    }
    return nullptr;
}

double FilmLab::rowResolve(const std::optional<platform::Rect>& before, const std::optional<platform::Rect>& after,
                           double /*edge*/, const std::optional<Surface::RideChannel>& rideBefore,
                           const std::optional<Surface::RideChannel>& rideAfter, CompanionMotion::Curve curve) {
    if (!before || !after || !rideBefore || !rideAfter) return 0;
    const double change = std::abs(after->height - before->height);
    const SpringMotion stepped = springStep({rideBefore->x, rideBefore->v}, dt, curve);
    return change <= std::abs(stepped.x - rideBefore->x) + 1 ? change : 0;
}

} // namespace notch
