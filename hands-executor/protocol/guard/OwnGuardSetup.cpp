#include "hands-executor/protocol/guard/OwnGuardSetup.h"

#include "hands-executor/protocol/ReplyWriter.h"

#include <unistd.h>

namespace hands {

std::shared_ptr<OwnWindowGuard> makeOwnWindowGuard(const ExecutorContext& context, platform::desktop::Desktop& desktop) {
    auto writeLine = [](const std::string& line) { ReplyWriter::fileDescriptor(STDERR_FILENO)(line + "\n"); };
    return std::shared_ptr<OwnWindowGuard>(new OwnWindowGuard{desktop, context.mainLoop, context.cancellation,
                                                              identityAtStartup(context.startup, desktop),
                                                              context.startup.veskOrigins, writeLine, {}, {}});
}

} // namespace hands
