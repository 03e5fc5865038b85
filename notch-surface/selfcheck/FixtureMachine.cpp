/*
 * Sets up one screen and an accessory application, then builds surfaces that share the same loop,
 * application and menu bar.
 */
#include "notch-surface/selfcheck/FixtureMachine.h"

namespace notch::selfcheck {

FixtureMachine::FixtureMachine() {
    server.setScreens({{0, {0, 0, 1512, 982}, 2, 37, {}, {}}});
    application.setActivationPolicy(platform::ActivationPolicy::accessory);
}

std::unique_ptr<Surface> FixtureMachine::makeSurface() { return std::make_unique<Surface>(loop, application, menuBar); }

} // namespace notch::selfcheck
