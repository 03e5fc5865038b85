// Outgoing clicks and the tap handlers the surface's buttons target.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/LooseDictionary.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace notch {

// Keys in extra are written last, so one named like a stamp or like a key already on the event
// replaces that value.
void Surface::emitStamped(platform::Json event, const platform::Json& extra) {
    // The stamp is read as the event goes out, so an event sent after a newer
    // view was admitted carries the newer epoch and turn.
    if (gate_.epoch) event["epoch"] = *gate_.epoch;
    // A missing epoch or an empty turn id leaves its key out altogether; neither is sent as null
    // or as an empty string.
    if (!gate_.turnId.empty()) event["turnId"] = gate_.turnId;
    if (extra.is_object()) {
        for (const auto& [key, value] : extra.items()) event[key] = value;
    }
    emit(event);
}

// Builds the bare click, such as {"t":"click","target":"hide"}, and leaves the stamps and the
// merging of extra to emitStamped.
void Surface::emitEvent(const std::string& target, const platform::Json& extra) {
    platform::Json event = platform::Json::object();
    event["t"] = "click";
    event["target"] = target;
    emitStamped(std::move(event), extra);
}

namespace {

using Kind = PressAnswer::Kind;

// A sender that is not a button gives 0, which reads the same as a button tagged 0.
int tagOf(const platform::View& sender) {
    const auto* button = dynamic_cast<const platform::Button*>(&sender);
    return button ? static_cast<int>(button->tag()) : 0;
}

// Only a number counts as a card; a fraction is cut toward zero, and one past
// the integers stands at the nearest end.
std::optional<std::int64_t> cardNumber(const platform::Json& payload) {
    // The integer reading comes first because a double holds whole numbers exactly only up to
    // 2^53; a larger card would be rounded on the way through numberOf.
    if (auto card = integerOf(payload, "card")) return card;
    auto number = numberOf(payload, "card");
    if (!number) return std::nullopt;
    // 2^63: the first double past the integers at either end.
    constexpr double edge = 9223372036854775808.0;
    // Both ends are settled before the cast, since casting a double outside the integer range is
    // undefined. Between them 2.9 gives 2 and -2.9 gives -2.
    if (*number >= edge) return std::numeric_limits<std::int64_t>::max();
    if (*number <= -edge) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(*number));
}

} // namespace

// Reads the card from the payload now on show. Without a usable number the object stays empty, and
// the click goes out with no card key.
platform::Json Surface::cardStamp() const {
    platform::Json extra = platform::Json::object();
    if (auto card = cardNumber(snapshot_.payload)) extra["card"] = *card;
    return extra;
}

// Selectors are matched exactly, first among the handlers without a sender, then among those with
// one. True means a handler was run, not that it emitted anything: sendTapped may return early.
bool Surface::performAction(std::string_view selector, platform::View& sender) {
    using Plain = void (Surface::*)();
    using WithSender = void (Surface::*)(platform::View&);
    // The keys are views of string literals, which live as long as the program, so the static map
    // never holds a dangling name. A new button selector has to be entered here or below to be
    // answered.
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
        {"micTapped", &Surface::micPressed},
    };
    // The trailing colon is part of the key: "notifItemTapped" without it is found in neither map.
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
    // No handler ran and nothing was emitted; the caller learns that the selector is not one of
    // these.
    return false;
}

// Each tap tells the host first, then answers the press locally so the
// surface moves before the host does.
void Surface::restHideTapped() { emitEvent("hide"); }

// Here and in the other taps that concern no row, -1 and the empty string fill the places where
// the row taps pass a tag and a row key.
void Surface::cancelTapped() {
    emitEvent("cancel");
    answerPress(Kind::cancel, -1, "", PressPaint::inPlace(), Nudge{-22, -8}, false);
}

void Surface::confirmTapped() {
    emitEvent("confirm");
    answerPress(Kind::confirm, -1, "", PressPaint::snapshot(SurfaceState::thinking, platform::Json::object()), std::nullopt,
                false);
}

// Only one of two routes reports the send: with a draft open in the edit field the submit does it,
// otherwise the plain "send" click does. Emitting the click on both would report one tap twice.
void Surface::sendTapped() {
    if (snapshot_.editingDraft && editors_.editField) {
        // The open editor's text goes with the send; a refused submit sends nothing.
        if (!editFieldSubmitted()) return;
    } else {
        // The keyboard is given back before the click goes out, ahead of the relayout that answers
        // the press.
        endKeyIfNeeded();
        emitEvent("send");
    }
    // Both routes end here, so the press is answered the same way whether or not an editor was
    // open.
    answerPress(Kind::send, -1, "", PressPaint::relayout(), std::nullopt, true);
}

void Surface::retryTapped() { answerSnapshotTap("retry", Kind::retry, SurfaceState::thinking); }
void Surface::dropRecordTapped() { answerSnapshotTap("dropRecord", Kind::dropRecord, SurfaceState::listening); }

// Paints the expected next state with an empty payload: retry shows thinking and dropRecord shows
// listening without waiting for a view from the host.
void Surface::answerSnapshotTap(const std::string& target, PressAnswer::Kind kind, SurfaceState state) {
    emitEvent(target);
    answerPress(kind, -1, "", PressPaint::snapshot(state, platform::Json::object()), std::nullopt, true);
}

void Surface::openSettingsTapped() {
    emitEvent("openSettings");
    answerPress(Kind::openSettings, -1, "", PressPaint::rebuild(), std::nullopt, true);
}

void Surface::notifTapped() { answerCardTap("notif"); }
void Surface::notifCloseTapped() { answerCardTap("notifClose"); }

// The card is read from the payload before answerPress is called, so the click names the card that
// was tapped and not whatever the rebuild leaves on show.
void Surface::answerCardTap(const std::string& target) {
    emitEvent(target, cardStamp());
    answerPress(Kind::notifCard, -1, "", PressPaint::rebuild(), std::nullopt, true);
}

void Surface::notifLinkTapped() {
    emitEvent("notifLink", cardStamp());
    answerPress(Kind::notifLink, -1, "", PressPaint::rebuild(), Nudge{-12, -8}, true);
}

void Surface::sliverTapped() {
    emitEvent("sliver");
    answerPress(Kind::sliver, -1, "", PressPaint::inPlace(), Nudge{14, 6}, true);
}

void Surface::clearAllTapped() { answerRelayoutTap("clearAll", Kind::clearAll); }
void Surface::dropDismissTapped() { answerRelayoutTap("dropDismiss", Kind::dropDismiss); }

// For taps whose local answer is a fresh layout of what is already shown; no new state is named.
void Surface::answerRelayoutTap(const std::string& target, PressAnswer::Kind kind) {
    emitEvent(target);
    answerPress(kind, -1, "", PressPaint::relayout(), std::nullopt, true);
}

// Opens a typing row in the reply state ahead of the host. The payload is made here from scratch,
// so anything of the old one that should survive must be carried over by hand, as the chips are.
void Surface::dropTypeTapped() {
    emitEvent("dropType");
    platform::Json typing{{"typeRow", true}, {"composeFocus", true}, {"composeFocusAuto", true}};
    // The chip names come from the payload still on show, before the typing payload is handed on.
    // With no names the key is left out, not sent as an empty list.
    if (auto chips = LayoutEngine::chipNames(snapshot_.payload); !chips.empty()) typing["chips"] = std::move(chips);
    answerPress(Kind::dropType, -1, "", PressPaint::snapshot(SurfaceState::reply, std::move(typing)), std::nullopt, false);
}

// The button's tag is the row index the host receives, and it goes into the press answer together
// with the row's key.
void Surface::notifItemTapped(platform::View& sender) {
    const int tag = tagOf(sender);
    emitEvent("notifItem", {{"index", tag}});
    // The row keeps its pressed look until the host answers or the answer expires.
    if (auto* button = dynamic_cast<FirstMouseButton*>(&sender)) {
        button->pressLatched = true;
        button->setPressHeld(true);
        button->setEnabled(false);
    }
    answerPress(Kind::notifItem, tag, notifRowKeyAt(tag), PressPaint::inPlace(), std::nullopt, true);
}

// Unlike notifItemTapped this leaves the button unlatched and enabled, and answers with a relayout
// instead of painting in place.
void Surface::notifDismissTapped(platform::View& sender) {
    const int tag = tagOf(sender);
    emitEvent("notifDismiss", {{"index", tag}});
    answerPress(Kind::notifDismiss, tag, notifRowKeyAt(tag), PressPaint::relayout(), std::nullopt, true);
}

// The tag identifies the row by itself here; the row key stays empty, since notifRowKeyAt is asked
// only for notification rows.
void Surface::threadJoinTapped(platform::View& sender) {
    const int tag = tagOf(sender);
    emitEvent("threadJoin", {{"index", tag}});
    answerPress(Kind::joinThread, tag, "", PressPaint::rebuild(), std::nullopt, true);
}

} // namespace notch
