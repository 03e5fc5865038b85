#include "hands-executor/ax/HandsKeys.h"

#include "hands-executor/ax/HandsApp.h"
#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsGuards.h"
#include "hands-executor/ax/SyntheticEvents.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/HandsFields.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/desktop/SyntheticInput.h"

#include <string_view>

namespace hands {

using platform::Json;
namespace EventType = platform::desktop::EventType;

namespace {

constexpr std::uint64_t optionFlag = 0x80000;
constexpr std::uint64_t commandFlag = 0x100000;

// The app, past the own-app and tab guards, with the cursor at its focused element.
struct Addressed {
    HandsApp app;
    HandsFocused focused;
};

Addressed address(HandsActing& acting, const Json& params, std::int64_t generation) {
    requireAccessibility();
    HandsApp app = handsApp(acting.desktop(), member(params, "app"));
    handsNotVesk(acting.guard, app);
    handsNotVeskKeyWindows(acting.guard, app);
    HandsFocused focused = handsFocusedTarget(acting.guard, app);
    handsArrive(acting, focused.frame, app, generation);
    return {std::move(app), std::move(focused)};
}

Json landed(const HandsFocused& focused) {
    Json result = {{"ok", true}};
    if (focused.target) result["target"] = *focused.target;
    return result;
}

} // namespace

Json handsType(HandsActing& acting, const Json& params, std::int64_t generation) {
    handsFields(params, handsOperationKeys("type"));
    std::string text = string(member(params, "text"), "text", true);
    Addressed to = address(acting, params, generation);
    auto input = acting.desktop().input();
    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view scalar = nextScalar(rest);
        rest.remove_prefix(scalar.size());
        cancellation().check(generation);
        if (!acting.canCreate(EventType::keyDown) || !acting.canCreate(EventType::keyUp))
            throw Failure("action_failed", "Cannot create Unicode event");
        auto [down, up] = unicodeKeyPair(scalar, to.app.pid);
        input.post(down);
        input.post(up);
        acting.desktop().time().wait(handsKeystrokeGap);
    }
    acting.desktop().time().wait(handsKeysSettle);
    return landed(to.focused);
}

Json handsKey(HandsActing& acting, const Json& params, std::int64_t generation) {
    handsFields(params, handsOperationKeys("key"));
    int keyCode = static_cast<int>(integer(member(params, "keyCode"), "keyCode", 0, 127));
    std::uint64_t flags = 0;
    for (const Modifier& modifier : modifiers(member(params, "modifiers"))) flags |= modifier.flag;
    if (keyCode == handsEscapeKeyCode && (flags & optionFlag) && (flags & commandFlag))
        throw Failure("force_quit_refused", "Refused: ⌥⌘⎋ is Force Quit. Vesk never force-quits apps or kills processes");
    Addressed to = address(acting, params, generation);
    cancellation().check(generation);
    if (!acting.canCreate(EventType::keyDown) || !acting.canCreate(EventType::keyUp))
        throw Failure("action_failed", "Cannot create keyboard event");
    auto input = acting.desktop().input();
    for (int type : {EventType::keyDown, EventType::keyUp}) {
        platform::desktop::InputEvent event;
        event.type = type;
        event.keyCode = keyCode;
        event.flags = flags;
        event.targetPid = to.app.pid;
        input.post(event);
    }
    acting.desktop().time().wait(handsKeysSettle);
    return landed(to.focused);
}

} // namespace hands
