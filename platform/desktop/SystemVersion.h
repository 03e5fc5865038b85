#pragma once

namespace platform::desktop {

class Desktop;

// The version of the operating system the desktop runs, from its "osVersion" setting.
struct SystemVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// A setting that does not begin with a number reads as the current system (14.5).
SystemVersion systemVersion(const Desktop& desktop);

} // namespace platform::desktop
