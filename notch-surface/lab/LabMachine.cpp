/*
 * Builds the lab's one surface together with what it runs on; members are constructed in the order
 * the struct declares them, each from earlier ones, so that order must stay as it is.
 */
#include "notch-surface/lab/LabMachine.h"

#include "platform/desktop/SystemDesktop.h"

#include <unistd.h>

namespace notch {

namespace {

// Hands its argument back so that the policy can be set inside the initialiser list, before the
// surface is constructed from the application.
platform::Application& accessory(platform::Application& application) {
    application.setActivationPolicy(platform::ActivationPolicy::accessory);
    return application;
}

} // namespace

LabMachine::LabMachine(platform::Clock& clock)
    : clock(clock), loop(clock), desktop(platform::desktop::systemDesktop()), server(desktop), workspace(desktop),
      menuBar(desktop), application(server, workspace, clock, static_cast<int>(::getpid())),
      surface(loop, accessory(application), menuBar) {}

} // namespace notch
