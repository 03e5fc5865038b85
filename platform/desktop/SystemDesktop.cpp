#include "platform/desktop/SystemDesktop.h"

namespace platform::desktop {

namespace {

DesktopLoad& loaded() {
    static DesktopLoad load = Desktop::fromEnvironment(DesktopTime::real());
    return load;
}

} // namespace

Desktop& systemDesktop() { return *loaded().desktop; }

std::optional<std::string> systemDesktopError() { return loaded().error; }

} // namespace platform::desktop
