// Outgoing clicks and the tap handlers the surface's buttons target.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/LooseDictionary.h"

#include <functional>
#include <map>

namespace notch {

void Surface::emitStamped(platform::Json event, const platform::Json& extra) {
    // The stamp is read as the event goes out, so an event sent after a newer
    // view was admitted carries the newer epoch and turn.
    if (gate_.epoch) event["epoch"] = *gate_.epoch;
    if (!gate_.turnId.empty()) event["turnId"] = gate_.turnId;
    if (extra.is_object()) {
        for (const auto& [key, value] : extra.items()) event[key] = value;
    }
    emit(event);
}

void Surface::emitEvent(const std::string& target, const platform::Json& extra) {
    platform::Json event = platform::Json::object();
    event["t"] = "click";
    event["target"] = target;
    emitStamped(std::move(event), extra);
}

namespace {

// The payload's "card" as the notification clicks carry it.
platform::Json cardExtra(const platform::Json& payload) {
    platform::Json extra = platform::Json::object();
    if (auto card = integerOf(payload, "card")) extra["card"] = *card;
    return extra;
}

platform::Json indexExtra(const platform::View& sender) {
    const auto* button = dynamic_cast<const platform::Button*>(&sender);
    return {{"index", button ? button->tag() : 0}};
}

} // namespace

bool Surface::performAction(std::string_view selector, platform::View& sender) {
    using Plain = void (Surface::*)();
    using WithSender = void (Surface::*)(platform::View&);
    static const std::map<std::string_view, Plain> plain{
        {"restHideTapped", &Surface::restHideTapped},
        {"cancelTapped", &Surface::cancelTapped},
        {"confirmTapped", &Surface::confirmTapped},
        {"retryTapped", &Surface::retryTapped},
        {"openSettingsTapped", &Surface::openSettingsTapped},
        {"dropTypeTapped", &Surface::dropTypeTapped},
        {"dropRecordTapped", &Surface::dropRecordTapped},
        {"dropDismissTapped", &Surface::dropDismissTapped},
        {"sendTapped", &Surface::sendTapped},
        {"editTapped", &Surface::editTapped},
        {"sliverTapped", &Surface::sliverTapped},
        {"clearAllTapped", &Surface::clearAllTapped},
        {"notifTapped", &Surface::notifTapped},
        {"notifLinkTapped", &Surface::notifLinkTapped},
        {"notifCloseTapped", &Surface::notifCloseTapped},
        {"copyTapped", &Surface::copyTapped},
    };
    static const std::map<std::string_view, WithSender> withSender{
        {"notifItemTapped:", &Surface::notifItemTapped},
        {"notifDismissTapped:", &Surface::notifDismissTapped},
        {"threadJoinTapped:", &Surface::threadJoinTapped},
    };
    if (auto found = plain.find(selector); found != plain.end()) {
        (this->*found->second)();
        return true;
    }
    if (auto found = withSender.find(selector); found != withSender.end()) {
        (this->*found->second)(sender);
        return true;
    }
    return false;
}

void Surface::restHideTapped() { emitEvent("hide"); }
void Surface::cancelTapped() { emitEvent("cancel"); }
void Surface::confirmTapped() { emitEvent("confirm"); }
void Surface::retryTapped() { emitEvent("retry"); }
void Surface::openSettingsTapped() { emitEvent("openSettings"); }
void Surface::dropTypeTapped() { emitEvent("dropType"); }
void Surface::dropRecordTapped() { emitEvent("dropRecord"); }
void Surface::dropDismissTapped() { emitEvent("dropDismiss"); }
void Surface::sendTapped() { emitEvent("send"); }
void Surface::sliverTapped() { emitEvent("sliver"); }
void Surface::clearAllTapped() { emitEvent("clearAll"); }
void Surface::notifTapped() { emitEvent("notif", cardExtra(snapshot_.payload)); }
void Surface::notifLinkTapped() { emitEvent("notifLink", cardExtra(snapshot_.payload)); }
void Surface::notifCloseTapped() { emitEvent("notifClose", cardExtra(snapshot_.payload)); }

void Surface::notifItemTapped(platform::View& sender) {
    emitEvent("notifItem", indexExtra(sender));
    // The row keeps its pressed look until the host answers or the answer expires.
    if (auto* button = dynamic_cast<FirstMouseButton*>(&sender)) {
        button->pressLatched = true;
        button->setPressHeld(true);
        button->setEnabled(false);
    }
}

void Surface::notifDismissTapped(platform::View& sender) { emitEvent("notifDismiss", indexExtra(sender)); }
void Surface::threadJoinTapped(platform::View& sender) { emitEvent("threadJoin", indexExtra(sender)); }
// The copy of the reply comes with the reply reader.
void Surface::copyTapped() {}

} // namespace notch
