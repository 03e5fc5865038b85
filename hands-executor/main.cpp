#include "hands-executor/files/HandsFiles.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/ExecutorEntry.h"
#include "platform/desktop/SystemDesktop.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    hands::setAccessibilityTrustTest([] { return platform::desktop::systemDesktop().accessibility().isProcessTrusted(); });
    return hands::runExecutor(arguments, hands::handsExecutorHandlers);
}
