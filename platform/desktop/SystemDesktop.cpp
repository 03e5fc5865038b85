#include "platform/desktop/SystemDesktop.h"

#include <cstdio>

namespace platform::desktop {

namespace {

DesktopLoad& loaded() {
    // Never destroyed: threads that wait on the desktop (a permission question nobody
    // answers) may still be waiting when the program ends.
    static DesktopLoad& load = *new DesktopLoad([] {
        DesktopLoad made = Desktop::fromEnvironment(DesktopTime::real());
        // Said once, on standard error, where the host's log collects it; the program
        // goes on with the empty desktop, as a machine that grants nothing.
        if (made.error) std::fprintf(stderr, "VESK_DESKTOP: %s\n", made.error->c_str());
        return made;
    }());
    return load;
}

} // namespace

Desktop& systemDesktop() { return *loaded().desktop; }

std::optional<std::string> systemDesktopError() { return loaded().error; }

} // namespace platform::desktop
