/*
 * Builds the guard that the observing and acting code share, from the executor's context and the
 * desktop. The identity is worked out once, here, and messages go to standard error line by line.
 */
#include "hands-executor/ax/OwnGuardSetup.h"

#include "platform/core/WriteAll.h"

#include <unistd.h>

namespace hands {

std::shared_ptr<OwnWindowGuard> makeOwnWindowGuard(const ExecutorContext& context, platform::desktop::Desktop& desktop) {
    // One write a line, so the line arrives whole; nobody is left to tell when it fails.
    auto writeLine = [](const std::string& line) { static_cast<void>(platform::writeAll(STDERR_FILENO, line + "\n")); };
    // The values are matched by position, so their order must follow the guard's members. The last
    // two start out empty.
    return std::shared_ptr<OwnWindowGuard>(new OwnWindowGuard{desktop,
                                                              context.mainLoop,
                                                              context.cancellation,
                                                              identityAtStartup(context.startup, desktop),
                                                              context.startup.veskOrigins,
                                                              writeLine,
                                                              {},
                                                              {}});
}

} // namespace hands
