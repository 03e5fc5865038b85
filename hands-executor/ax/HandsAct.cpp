#include "hands-executor/ax/HandsAct.h"

#include "hands-executor/ax/ElementAttributes.h"
#include "hands-executor/ax/HandsApp.h"
#include "hands-executor/ax/HandsConstants.h"
#include "hands-executor/ax/HandsEffect.h"
#include "hands-executor/ax/HandsGuards.h"
#include "hands-executor/ax/HandsLabels.h"
#include "hands-executor/ax/HandsLook.h"
#include "hands-executor/ax/HandsMenu.h"
#include "hands-executor/ax/HandsReader.h"
#include "hands-executor/ax/HandsSelect.h"
#include "hands-executor/ax/HandsTarget.h"
#include "hands-executor/ax/TabGuard.h"
#include "hands-executor/ax/VeskIdentity.h"
#include "hands-executor/ax/WindowGuards.h"
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Cancellation.h"
#include "hands-executor/protocol/HandsFields.h"
#include "hands-executor/protocol/Readers.h"
#include "platform/desktop/AXError.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace hands {

using platform::Json;
using platform::desktop::AXValue;
using platform::desktop::Element;
namespace AXError = platform::desktop::AXError;

namespace {

// The keys the action object may hold, by its "do".
const std::vector<std::string_view>& actionKeys(const std::string& name) {
    static const std::vector<std::string_view> plain = {"do", "id", "label", "role"};
    static const std::vector<std::string_view> set = {"do", "id", "label", "role", "text", "value"};
    static const std::vector<std::string_view> toggle = {"do", "id", "label", "role", "value"};
    static const std::vector<std::string_view> select = {"do", "id", "label", "role", "option"};
    if (name == "set") return set;
    if (name == "toggle") return toggle;
    if (name == "select") return select;
    return plain;
}

constexpr std::array<std::string_view, 6> actionNames = {"press", "pick_row", "confirm", "set", "toggle", "select"};

// What the action asks beyond its target, read before anything touches the system.
struct Wanted {
    std::string name;
    std::optional<std::string> text;
    std::optional<double> number;
    bool on = true;
    std::string option;
};

Wanted readAction(const Json& action) {
    Wanted wanted;
    wanted.name = string(member(action, "do"), "do", false);
    if (std::find(actionNames.begin(), actionNames.end(), wanted.name) == actionNames.end()) throw invalid("Unknown action");
    handsFields(action, actionKeys(wanted.name));
    if (wanted.name == "set") {
        const Json* text = member(action, "text");
        const Json* value = member(action, "value");
        if ((text != nullptr) == (value != nullptr)) throw invalid("set takes exactly one of text or value");
        if (text) wanted.text = string(text, "text", true);
        if (value) wanted.number = number(value, "value");
    } else if (wanted.name == "toggle") {
        wanted.on = boolean(member(action, "value"), "value", true);
    } else if (wanted.name == "select") {
        wanted.option = string(member(action, "option"), "option", false);
    }
    return wanted;
}

void effect(platform::desktop::Desktop& desktop, Element element, const char* action, const char* phrase) {
    if (auto error = handsPerform(desktop, element, action); error != AXError::success) throw handsEffectFailure(phrase, error);
}

void write(platform::desktop::Desktop& desktop, Element element, const char* attribute, const AXValue& value,
           const char* phrase) {
    if (auto error = handsSetAttribute(desktop, element, attribute, value); error != AXError::success)
        throw handsEffectFailure(phrase, error);
}

void pickRow(platform::desktop::Desktop& desktop, HandsReader& reader, Element element, Json& result) {
    write(desktop, element, "AXSelected", AXValue::boolean(true), "selecting the row");
    auto selected = reader.boolean(element, "AXSelected");
    result["ok"] = selected == true;
    if (selected) result["value"] = *selected;
}

void setNumber(platform::desktop::Desktop& desktop, HandsReader& reader, const HandsNode& node, double number, Json& result) {
    write(desktop, node.element, "AXValue", AXValue::number(number), "setting the value");
    // A password never reaches a reply, whichever way it was set.
    if (node.secure) return;
    if (auto value = handsScalar(reader.value(node.element, "AXValue"))) result["value"] = value->json();
}

void setText(platform::desktop::Desktop& desktop, HandsReader& reader, const HandsNode& node, const std::string& text,
             Json& result) {
    if (node.role == "AXTextArea") (void)handsSetAttribute(desktop, node.element, "AXFocused", AXValue::boolean(true));
    write(desktop, node.element, "AXValue", AXValue::string(text), "setting the value");
    auto accessibility = desktop.accessibility();
    accessibility.setMessagingTimeout(node.element, handsMessagingTimeout);
    auto [listed, names] = accessibility.actionNames(node.element);
    if (listed == AXError::success && std::find(names.begin(), names.end(), "AXConfirm") != names.end()) {
        auto error = handsPerform(desktop, node.element, "AXConfirm");
        if (error == AXError::cannotComplete) throw handsEffectFailure("confirming the value", error);
        result["confirmed"] = error == AXError::success;
    }
    if (node.secure) return;
    auto value = handsScalar(reader.value(node.element, "AXValue"));
    result["ok"] = value && value->isString() && value->text() == text;
    if (value) result["value"] = value->json();
}

void toggle(platform::desktop::Desktop& desktop, HandsReader& reader, Element element, bool wanted, Json& result) {
    auto state = handsOn(handsScalar(reader.value(element, "AXValue")));
    if (!state) {
        if (!reader.answeredAll()) throw handsUnanswered("its state could not be read and nothing was pressed", reader);
        throw Failure("unsupported_operation", "That element has no on/off state");
    }
    if (*state != wanted) effect(desktop, element, "AXPress", "the toggle");
    auto value = handsScalar(reader.value(element, "AXValue"));
    result["ok"] = handsOn(value) == wanted;
    if (value) result["value"] = value->json();
}

void select(HandsActing& acting, const HandsApp& app, const HandsResolved& target, const std::string& option,
            std::int64_t generation, Json& result) {
    std::optional<HandsOptionKey> key;
    if (!target.node->label.empty()) key = HandsOptionKey{app.pid, app.bundleId, target.look->window, target.node->label};
    auto selection = handsSelect(acting, *target.node, option, key, generation);
    switch (selection.outcome) {
    case HandsSelection::Outcome::noSuchChoice: {
        // The live choices were just kept in the cache, so the look shows them without
        // pressing any popup again.
        auto look = handsWalk(acting.desktop(), app, target.look->window, target.look->windowTitle, generation);
        handsRemember(acting.looks, look);
        throw handsFailure(acting, "target_not_found",
                           "No choice has exactly that title; here is a fresh look with the live choices", *look, std::nullopt,
                           generation);
    }
    case HandsSelection::Outcome::menuNotOpened:
        throw Failure("action_failed", "The popup's menu did not open, so nothing was chosen");
    case HandsSelection::Outcome::pressed:
        result["ok"] = selection.landed;
        if (selection.value) result["value"] = selection.value->json();
    }
}

} // namespace

std::optional<bool> handsOn(const std::optional<AXScalar>& value) {
    if (!value) return std::nullopt;
    if (value->isBoolean()) return value->booleanValue();
    if (value->isNumber()) return value->numberValue() != 0;
    return std::nullopt;
}

Json handsAct(HandsActing& acting, const Json& params, std::int64_t generation) {
    handsFields(params, handsOperationKeys("act"));
    const Json& action = object(member(params, "action"));
    Wanted wanted = readAction(action);
    requireAccessibility();
    HandsApp app = handsApp(acting.desktop(), member(params, "app"));
    handsNotVesk(acting.guard, app);

    HandsResolved target = handsTarget(acting, app, params, action, generation, nullptr);
    // The guard waited: the page may have changed, so the element is found again in it.
    while (handsNotVeskTab(acting.guard, app, {target.look->window}, true))
        target = handsTarget(acting, app, params, action, generation, target.look);
    const HandsNode& node = *target.node;
    if (veskTabBrowser(app.bundleId) && elementInVeskPage(acting.guard, node.element)) throw veskTabFailure();

    HandsReader reader(acting.desktop(), handsMessagingTimeout, std::nullopt);
    if (reader.boolean(node.element, "AXEnabled") == false) throw Failure("target_disabled", "Target is disabled");
    if (node.role == "AXMenuItem") handsRefuseForceQuit(acting.desktop(), node.element);

    auto frame = axBounds(acting.desktop(), node.element);
    if (!frame) frame = node.frame;
    handsArrive(acting, frame, app, generation);
    cancellation().check(generation);

    Json result = {{"ok", true}, {"target", handsTargetJSON(node.role, node.label, frame)}};
    auto& desktop = acting.desktop();
    if (wanted.name == "press")
        effect(desktop, node.element, "AXPress", "the press");
    else if (wanted.name == "confirm")
        effect(desktop, node.element, "AXConfirm", "the confirm");
    else if (wanted.name == "pick_row")
        pickRow(desktop, reader, node.element, result);
    else if (wanted.name == "set" && wanted.number)
        setNumber(desktop, reader, node, *wanted.number, result);
    else if (wanted.name == "set")
        setText(desktop, reader, node, *wanted.text, result);
    else if (wanted.name == "toggle")
        toggle(desktop, reader, node.element, wanted.on, result);
    else
        select(acting, app, target, wanted.option, generation, result);
    return result;
}

} // namespace hands
