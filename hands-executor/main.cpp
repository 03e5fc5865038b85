#include "hands-executor/files/HandsFiles.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/ExecutorEntry.h"
#include "hands-executor/scripts/ScriptMethod.h"
#include "platform/desktop/SystemDesktop.h"

#include <string>
#include <vector>

namespace {

// The file engine's table, with the script verbs added from the layer above it.
hands::Handlers makeHandlers(const hands::ExecutorContext& context) {
    hands::Handlers handlers = hands::handsExecutorHandlers(context);
    handlers.runScript = hands::scriptMethod;
    return handlers;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    hands::setAccessibilityTrustTest([] { return platform::desktop::systemDesktop().accessibility().isProcessTrusted(); });
    return hands::runExecutor(arguments, makeHandlers);
}
