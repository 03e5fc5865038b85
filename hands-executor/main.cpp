#include "hands-executor/files/HandsFiles.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/ExecutorEntry.h"
#include "hands-executor/protocol/HandsRequest.h"
#include "hands-executor/ax/OwnGuardSetup.h"
#include "hands-executor/ax/HandsApps.h"
#include "hands-executor/ax/HandsLook.h"
#include "hands-executor/ax/Observe.h"
#include "hands-executor/scripts/ScriptMethod.h"
#include "platform/desktop/SystemDesktop.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The file engine's table, with the script verbs added from the layer above it,
// "observe", the own-window guard's per-request tab-wait reset and the hands
// operations on applications.
hands::Handlers makeHandlers(const hands::ExecutorContext& context) {
    hands::Handlers handlers = hands::handsExecutorHandlers(context);
    handlers.runScript = hands::scriptMethod;
    auto guard = hands::makeOwnWindowGuard(context, platform::desktop::systemDesktop());
    auto kept = std::make_shared<hands::KeptObservation>();
    handlers.observe = [guard, kept](const platform::Json& params, std::int64_t generation) {
        return hands::observe(params, generation, *guard, *kept);
    };
    handlers.resetTabWait = [guard](std::int64_t generation) { hands::resetVeskTabWait(*guard, generation); };
    // The hands operations over the desktop; "files" still goes to the file engine's router.
    hands::HandsOperations operations = hands::unavailableHandsOperations();
    operations.files = handlers.handsRequest;
    operations.apps = [](const platform::Json&, std::int64_t generation) {
        return hands::handsApps(platform::desktop::systemDesktop(), generation);
    };
    operations.open = [](const platform::Json& params, std::int64_t generation) {
        return hands::handsOpen(platform::desktop::systemDesktop(), params, generation);
    };
    auto looks = std::make_shared<hands::HandsLooks>();
    operations.look = [guard, looks](const platform::Json& params, std::int64_t generation) {
        return hands::handsLook(params, generation, *guard, *looks);
    };
    handlers.handsForget = [looks] { hands::handsForget(*looks); };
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
