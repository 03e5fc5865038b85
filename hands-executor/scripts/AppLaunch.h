#pragma once

#include "hands-executor/scripts/ScriptVerb.h"

#include <functional>
#include <optional>
#include <string>

// Making sure the app of a script verb runs and has finished launching before
// anything touches it, without bringing it to the front.
namespace hands::HandsScripts {

// The workspace calls the launch makes; replaceable, so tests can answer late or never.
struct Launcher {
    // The first running instance with the bundle id that is not terminated: whether it
    // has finished launching; none when there is no such instance.
    std::function<std::optional<bool>(const std::string& bundleId)> running;
    // Where the application with the bundle id is installed, or none.
    std::function<std::optional<std::string>(const std::string& bundleId)> urlForApplication;
    // Opens the application at the URL without activating it; the completion gets the
    // error description, or none, on a thread of the workspace's choosing.
    std::function<void(const std::string& url, std::function<void(std::optional<std::string> error)> completion)> openApplication;
};
Launcher& launcher();

// Returns once the app runs and has finished launching; throws when it cannot be
// started, or not by `deadline` (uptime seconds), or on cancellation.
void launch(App app, double deadline, const std::function<bool()>& isCancelled);

} // namespace hands::HandsScripts
