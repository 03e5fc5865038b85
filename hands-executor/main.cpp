#include "hands-executor/files/HandsFiles.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Act.h"
#include "hands-executor/protocol/ExecutorEntry.h"
#include "hands-executor/protocol/HandsRequest.h"
#include "hands-executor/protocol/observe/Observe.h"
#include "hands-executor/protocol/guard/OwnGuardSetup.h"
#include "platform/desktop/SystemDesktop.h"

#include <memory>
#include <string>
#include <vector>

namespace {

hands::Handlers makeHandlers(const hands::ExecutorContext& context) {
    hands::Handlers handlers = hands::unavailableHandlers();
    hands::Cancellation& cancellation = context.cancellation;
    auto guard = hands::makeOwnWindowGuard(context, platform::desktop::systemDesktop());
    auto kept = std::make_shared<hands::KeptObservation>();
    handlers.observe = [guard, kept](const platform::Json& params, std::int64_t generation) {
        return hands::observe(params, generation, *guard, *kept);
    };
    handlers.resetTabWait = [guard](std::int64_t generation) { hands::resetVeskTabWait(*guard, generation); };
    handlers.act = [&cancellation, branches = hands::unavailableActBranches()](const platform::Json& params,
                                                                               std::int64_t generation) {
        return hands::act(params, generation, cancellation, branches);
    };
    hands::HandsOperations operations = hands::unavailableHandsOperations();
    operations.files = [&cancellation, act = handlers.act](const platform::Json& params, std::int64_t generation) {
        return hands::handsFiles(params, hands::HandsGeneration{cancellation, generation}, act);
    };
    handlers.handsRequest = [operations](const platform::Json& params, std::int64_t generation) {
        return hands::handsRequest(params, generation, operations);
    };
    return handlers;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    hands::setAccessibilityTrustTest([] { return platform::desktop::systemDesktop().accessibility().isProcessTrusted(); });
    return hands::runExecutor(arguments, makeHandlers);
}
