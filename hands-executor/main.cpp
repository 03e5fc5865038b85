#include "hands-executor/files/HandsFiles.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/ExecutorEntry.h"
#include "hands-executor/protocol/HandsRequest.h"
#include "hands-executor/ax/OwnGuardSetup.h"
#include "hands-executor/ax/HandsApps.h"
#include "hands-executor/ax/HandsAct.h"
#include "hands-executor/ax/HandsKeys.h"
#include "hands-executor/ax/HandsLook.h"
#include "hands-executor/ax/HandsMenu.h"
#include "hands-executor/ax/HandsGuards.h"
#include "hands-executor/ax/LowLevelActions.h"
#include "hands-executor/ax/Observe.h"
#include "hands-executor/cursor/VeskCursor.h"
#include "hands-executor/protocol/Act.h"
#include "hands-executor/scripts/ScriptMethod.h"
#include "platform/core/Process.h"
#include "platform/desktop/SystemDesktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowServer.h"
#include "platform/ui/Workspace.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The overlay's machine: this process as an application on the desktop's window
// server, and the one overlay, on only with "--cursor=on".
struct CursorHost {
    explicit CursorHost(const hands::ExecutorContext& context)
        : application(server, workspace, context.mainLoop.clock(), platform::ownPid()),
          cursor(context.startup.cursorOn, hands::VeskCursorHost{application, context.mainLoop,
                                                                 [&executor = context.executor](std::function<void()> work) {
                                                                     executor.async(std::move(work));
                                                                 },
                                                                 context.cancellation}) {}

    platform::WindowServer server{platform::desktop::systemDesktop()};
    platform::Workspace workspace{platform::desktop::systemDesktop()};
    platform::Application application;
    hands::VeskCursor cursor;
};

// The file engine's table, with the script verbs added from the layer above it,
// "observe", the input actions of "act", the own-window guard's per-request tab-wait
// reset and the hands operations on applications and their elements, menus and keys.
hands::Handlers makeHandlers(const hands::ExecutorContext& context) {
    hands::Handlers handlers = hands::handsExecutorHandlers(context);
    handlers.runScript = hands::scriptMethod;
    auto guard = hands::makeOwnWindowGuard(context, platform::desktop::systemDesktop());
    auto kept = std::make_shared<hands::KeptObservation>();
    handlers.observe = [guard, kept](const platform::Json& params, std::int64_t generation) {
        return hands::observe(params, generation, *guard, *kept);
    };
    auto host = std::make_shared<CursorHost>(context);
    std::shared_ptr<hands::VeskCursor> overlay(host, &host->cursor);
    handlers.cursorEnd = [overlay] { overlay->end(); };
    // The stand-aside call holds the guard and the kept observation that the branches use.
    auto branches = hands::lowLevelActBranches(*guard, *kept, [guard, kept, overlay] { overlay->standAside(); });
    handlers.act = [&cancellation = context.cancellation, &clock = context.mainLoop.clock(),
                    branches](const platform::Json& params, std::int64_t generation) {
        return hands::act(params, generation, cancellation, branches, clock);
    };
    handlers.resetTabWait = [guard](std::int64_t generation) { hands::resetVeskTabWait(*guard, generation); };
    // The hands operations over the desktop; "files" trashes through this "act", so it
    // forgets the kept observation as the act's trash does.
    hands::HandsOperations operations = hands::unavailableHandsOperations();
    operations.files = hands::handsFilesOperation(context.cancellation, context.mainLoop.clock(), handlers.act);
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
    // The acting operations share the guard, the kept looks and the cursor.
    hands::HandsCursor cursor;
    cursor.glide = [overlay](const std::optional<hands::Rect>& frame, std::int64_t generation, std::int32_t pid) {
        overlay->glide(frame, generation, pid);
    };
    cursor.ripple = [overlay] { overlay->ripple(); };
    auto acting = std::make_shared<hands::HandsActing>(hands::HandsActing{*guard, *looks, cursor});
    operations.act = [guard, looks, acting](const platform::Json& params, std::int64_t generation) {
        return hands::handsAct(*acting, params, generation);
    };
    operations.menu = [guard, looks, acting](const platform::Json& params, std::int64_t generation) {
        return hands::handsMenu(*acting, params, generation);
    };
    operations.type = [guard, looks, acting](const platform::Json& params, std::int64_t generation) {
        return hands::handsType(*acting, params, generation);
    };
    operations.key = [guard, looks, acting](const platform::Json& params, std::int64_t generation) {
        return hands::handsKey(*acting, params, generation);
    };
    operations.landed = [cursor](platform::Json result) { return hands::handsLanded(cursor, std::move(result)); };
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
