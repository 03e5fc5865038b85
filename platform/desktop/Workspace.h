#pragma once

#include "platform/desktop/DesktopModel.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

class Desktop;

// One running application as the workspace lists it.
struct RunningApp {
    std::int32_t pid = 0;
    std::optional<std::string> name;
    std::optional<std::string> bundleId;
    std::optional<std::string> bundlePath;
    std::optional<std::string> executablePath;
    ActivationPolicy policy = ActivationPolicy::regular;
    std::optional<double> launchDate;
    bool terminated = false;
    bool hidden = false;
    bool active = false; // frontmost
    bool finishedLaunching = true;
};

struct OpenResult {
    std::optional<RunningApp> app;
    std::optional<std::string> error; // the system's description of what went wrong
};

// The workspace of the simulated desktop: running applications, the frontmost one,
// and opening applications by bundle id.
class Workspace {
public:
    explicit Workspace(Desktop& desktop) : desktop_(desktop) {}

    // In the workspace's order; terminated applications are listed with their flag.
    std::vector<RunningApp> runningApplications() const;
    std::optional<RunningApp> frontmostApplication() const;
    std::optional<RunningApp> application(std::int32_t pid) const;

    // Where the application with this bundle id is installed (a running one's bundle
    // first), or none.
    std::optional<std::string> urlForApplication(const std::string& bundleId) const;
    // Starts the installed application unless it runs already; brings it to the
    // front when `activates`.
    OpenResult openApplication(const std::string& bundleId, bool activates);
    // Opens the application installed at `url` (a bundle path) without waiting: the
    // completion gets the error description, or none, on a thread of its own once the
    // installed app's "openMs" have passed; the app then finishes launching after its
    // "launchMs". An app that runs already is only brought to the front when
    // `activates`. Never completes when the desktop ends first.
    void openApplication(const std::string& url, bool activates,
                         std::function<void(std::optional<std::string> error)> completion);
    bool activate(std::int32_t pid);

    // The person's display settings.
    bool darkAppearance() const;
    bool reduceMotion() const;
    bool reduceTransparency() const;
    bool menuBarHidden() const;

    // The executable of a process (an application or another listed process), or none.
    std::optional<std::string> executablePath(std::int32_t pid) const;
    std::optional<std::int32_t> parentPid(std::int32_t pid) const;
    std::optional<std::int32_t> responsiblePid(std::int32_t pid) const;

private:
    Desktop& desktop_;
};

} // namespace platform::desktop
