// The "press" checks that press real surfaces and read what they paint at once,
// before any host answer: what a press changes, that a clock is armed, what an
// unanswered press goes back to, and what a view, a hide or a collapse does to it.
#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/PressFixtures.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/view/FirstMouseButton.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;

// Owns one live surface and asks it afresh on each call. No button is cached, so the same handle
// reads correctly before and after a press that swaps the controls.
struct Pressed {
    std::unique_ptr<Surface> surface;
    FirstMouseButton* button(const std::string& title) const { return buttonTitled(surface->content(), title); }
    bool has(const std::string& title) const { return button(title) != nullptr; }
    // A missing button counts as neither inert nor enabled: both readers return false for it. A
    // false inert() therefore does not prove that the button can be pressed.
    bool inert(const std::string& title) const {
        auto* found = button(title);
        return found && !found->isEnabled();
    }
    bool enabled(const std::string& title) const {
        auto* found = button(title);
        return found && found->isEnabled();
    }
    const Surface::Press& press() const { return surface->press(); }
    // Counts an unanswered press of any kind, so it cannot tell which control was pressed.
    bool pending() const { return !press().pressAnswers.empty(); }
    SurfaceState state() const { return surface->snapshot().state; }
    // This is the snapshot's own payload. What a press lays over it, such as a busy draft or
    // dismissed files, is read through effectivePayload() instead.
    const Json& payload() const { return surface->snapshot().payload; }
    // Comparing with an optional makes "no busy draft" simply unequal to "send", so nothing has to
    // be unwrapped first.
    bool busySend() const { return Surface::draftBusyKind(surface->effectivePayload()) == std::optional<std::string>("send"); }
    // Null when no box is open, so callers test it first. The returned shared_ptr keeps the field
    // alive for the caller even if a press makes the surface let go of it.
    std::shared_ptr<DraftEditTextView> editField() const { return SurfaceLabAccess::editors(*surface).editField; }
};

// Motion is off unless asked for. The listening cancel and the sliver ask for it, because they
// judge the movement a press starts.
Pressed fixture(Frame& frame, const std::string& state, const Json& payload, bool motion = false) {
    return {pressSurface(frame, state, payload, motion)};
}

// The editable flag is what sets this draft apart from the read-only card: it should open as a
// text box, and opened() confirms that it did before the text is touched.
Json boxPayload() { return {{"replyText", "hi"}, {"draft", {{"editable", true}, {"revision", 1}, {"body", "written"}}}}; }

// The flag alone does not prove there is a field to type into, so both are required.
bool opened(const Pressed& p) { return p.surface->snapshot().editingDraft && p.editField() != nullptr; }

// The first card stays pending while the three box fixtures run on surfaces of their own. The last
// check needs that pending answer, so the card must not be cleared in between.
void sendChecks(Frame& frame) {
    Pressed card = fixture(frame, "reply", readOnlyDraftPayload());
    // Checked before the press, because the next check wants "Send" to be gone and would half pass
    // on a card that never had the button.
    frame.check("press.the-live-card-really-built-a-send-button", card.has("Send"));
    card.surface->sendTapped();
    frame.check("press.the-pressed-send-says-sending-and-goes-inert", !card.has("Send") && card.inert("Sending…"));

    Pressed empty = fixture(frame, "reply", boxPayload());
    frame.check("press.the-editable-card-really-opened-as-a-box", opened(empty));
    // Starts false so that a missing edit field fails the check below instead of skipping it. The
    // later box fixtures do the same.
    bool refused = false;
    if (auto field = empty.editField()) {
        // Five characters of spaces and a newline: not empty by length, so the press is refused
        // only if blank text counts as nothing to send.
        field->setString("   \n ");
        empty.surface->sendTapped();
        refused = !empty.pending() && !Surface::draftBusyKind(empty.surface->effectivePayload()) && !empty.has("Sending…");
    }
    frame.check("press.a-refused-empty-submit-never-says-sending", refused);
    // Each fixture that opened a box gets this call before the next surface is built. The
    // read-only card has no box and goes without it.
    empty.surface->endKeyIfNeeded();

    Pressed box = fixture(frame, "reply", boxPayload());
    frame.check("press.the-box-send-fixture-really-opened-a-box", opened(box) && box.has("Send"));
    bool sending = false;
    if (auto field = box.editField()) {
        field->setString("Tell Priya I can do 4pm.");
        box.surface->sendTapped();
        // The drawn button and the effective payload must agree: the new label is there and inert,
        // the old one is gone, and the draft is busy with a send.
        sending = box.inert("Sending…") && !box.has("Send") && box.busySend();
    }
    frame.check("press.pressing-send-on-a-live-box-says-sending-and-goes-inert", sending);
    box.surface->endKeyIfNeeded();

    Pressed keyed = fixture(frame, "reply", boxPayload());
    bool claimed = false;
    if (auto field = keyed.editField()) {
        field->setString("Sending this with the keyboard.");
        // The return value says whether the keystroke was taken. It is checked apart from the
        // sending state, so a failure shows which half broke.
        claimed = keyed.surface->commandReturnSubmit();
    }
    frame.check("press.command-return-really-claimed-the-keystroke", claimed);
    frame.check("press.command-return-says-sending-too", keyed.inert("Sending…") && keyed.busySend());
    keyed.surface->endKeyIfNeeded();

    // The pushed payload is the one the card was built from, so it says nothing new about the
    // send. "Send" can come back only because the push dropped the local answer.
    card.surface->handle(
        {{"t", "view"}, {"epoch", 1}, {"turnId", "p1"}, {"seq", 2}, {"state", "reply"}, {"payload", readOnlyDraftPayload()}});
    frame.check("press.a-pushed-snapshot-drops-the-local-answer", !card.pending() && card.enabled("Send"));
}

// Three ways a press ends without a reply: its clock runs out, the panel hides, or the surface
// collapses. Each gets a fresh surface so that one ending cannot hide another.
void endingChecks(Frame& frame) {
    Pressed armed = fixture(frame, "reply", readOnlyDraftPayload());
    armed.surface->sendTapped();
    // A pending answer without scheduled work would leave the button inert for good, so both are
    // required.
    frame.check("press.a-hop-that-never-returns-is-armed-with-a-clock",
                armed.pending() && armed.press().pressAnswerWork.has_value());
    // Plays the clock running out by a direct call, so the check does not wait for the scheduled
    // work. The other sections use the same call.
    armed.surface->clearPressAnswer(true);
    frame.check("press.a-hop-that-never-returns-gives-the-control-back",
                !armed.pending() && !armed.has("Sending…") && armed.enabled("Send"));

    Pressed hidden = fixture(frame, "reply", readOnlyDraftPayload());
    hidden.surface->sendTapped();
    hidden.surface->handle({{"t", "hide"}});
    // Read before "show" is sent, which proves that the hide itself dropped the answer.
    frame.check("press.hiding-the-panel-drops-the-answer-with-it", !hidden.pending());
    hidden.surface->handle({{"t", "show"}});

    Pressed collapsed = fixture(frame, "reply", readOnlyDraftPayload());
    collapsed.surface->sendTapped();
    collapsed.surface->handle({{"t", "collapse"}});
    frame.check("press.collapsing-the-surface-drops-the-answer-with-it",
                !collapsed.pending() && collapsed.state() == SurfaceState::dormant);
}

// Opening settings only relabels a button on the same card. Retry replaces the whole state, so it
// also has to keep a memo of the card it replaced.
void errorChecks(Frame& frame) {
    Pressed auth =
        fixture(frame, "error", {{"message", "Sign in again to keep going"}, {"retryable", true}, {"needsAuth", true}});
    frame.check("press.the-error-card-really-built-its-two-buttons", auth.has("Open Settings") && auth.has("Try again"));
    auth.surface->openSettingsTapped();
    frame.check("press.open-settings-goes-inert-and-says-what-it-is-doing", auth.inert("Opening…") && !auth.has("Open Settings"));
    auth.surface->clearPressAnswer(true);
    frame.check("press.open-settings-comes-back-when-nothing-answers", auth.enabled("Open Settings"));

    Pressed retry = fixture(frame, "error", {{"message", "Couldn't reach Vesk"}, {"retryable", true}});
    retry.surface->retryTapped();
    frame.check("press.retry-swaps-the-error-card-for-the-heartbeat",
                retry.state() == SurfaceState::thinking && retry.press().pressRestore.has_value());
    retry.surface->clearPressAnswer(true);
    // Comparing the message proves that the original payload came back, not merely some error
    // state.
    frame.check("press.an-unanswered-retry-restores-the-card-it-replaced",
                retry.state() == SurfaceState::error && retry.payload().value("message", "") == "Couldn't reach Vesk");
}

// Takes the payload as an argument because the callers differ: record and confirm look at the
// snapshot's own, dismiss at the effective one.
bool chips(const Json& payload) { return !LayoutEngine::chipNames(payload).empty(); }

// Record keeps a memo of the drop card in pressRestore. The checks follow that memo: an unanswered
// record uses it, while a confirm or a cancel after record must spend it.
void dropChecks(Frame& frame) {
    Pressed record = fixture(frame, "notice", dropCardPayload());
    record.surface->dropRecordTapped();
    frame.check("press.record-flips-the-drop-card-to-listening", record.state() == SurfaceState::listening);
    record.surface->clearPressAnswer(true);
    frame.check("press.an-unanswered-record-puts-the-drop-card-back",
                record.state() == SurfaceState::notice && chips(record.payload()));

    // The path is notice, then listening with the memo held, then thinking with the memo gone. If
    // confirm kept the memo, its own timeout would bring back a card the user had already left.
    Pressed confirm = fixture(frame, "notice", dropCardPayload());
    confirm.surface->dropRecordTapped();
    frame.check("press.record-really-armed-a-memo-to-go-back-to", confirm.press().pressRestore.has_value());
    confirm.surface->confirmTapped();
    frame.check("press.a-confirm-after-record-spends-the-drop-cards-memo",
                !confirm.press().pressRestore && confirm.state() == SurfaceState::thinking);

    Pressed cancel = fixture(frame, "notice", dropCardPayload());
    cancel.surface->dropRecordTapped();
    cancel.surface->cancelTapped();
    frame.check("press.a-cancel-after-record-spends-it-too", !cancel.press().pressRestore);

    // Continues on the confirmed surface from above: with the memo spent, the timeout has nothing
    // to restore and the state stays at thinking.
    confirm.surface->clearPressAnswer(true);
    frame.check("press.an-unanswered-confirm-never-brings-the-drop-card-back",
                confirm.state() == SurfaceState::thinking && !chips(confirm.payload()));

    Pressed card = fixture(frame, "notice", dropCardPayload());
    frame.check("press.the-drop-card-really-built-its-buttons", card.has("Record") && card.has("Type"));
    // The spring's target is read rather than its present position, so the answer is there right
    // after the press without stepping the animation.
    const auto before = springTarget(*card.surface);
    card.surface->dropDismissTapped();
    const auto after = springTarget(*card.surface);
    frame.check("press.the-pressed-dismiss-takes-the-cards-buttons-and-chips-with-it",
                !card.has("Record") && !card.has("Type") && !chips(card.surface->effectivePayload()) &&
                    !card.surface->snapshot().layout.control("dropDismiss"));
    // Both sizes must shrink by more than half a unit. A fall from 300 to 299.8 would fail, so
    // rounding noise cannot pass for a retract.
    frame.check("press.the-pressed-dismiss-starts-the-card-retracting", after[1] < before[1] - 0.5 && after[2] < before[2] - 0.5);
    card.surface->clearPressAnswer(true);
    frame.check("press.an-unanswered-dismiss-puts-the-staged-files-back",
                card.has("Record") && chips(card.surface->effectivePayload()));
}

// Confirm moves on to thinking, and cancel retracts. Neither may leave a memo that could reopen
// the listening strip.
void listeningChecks(Frame& frame) {
    Pressed strip = fixture(frame, "listening", Json::object());
    const double w0 = springTarget(*strip.surface)[1];
    strip.surface->confirmTapped();
    const double w = springTarget(*strip.surface)[1];
    const bool waveGone = !strip.surface->snapshot().layout.control("wave");
    // Noted before the check so that the measured widths are on record even when it fails.
    frame.note("press.confirm-condense", {{"listening", rounded(w0, 1)},
                                          {"after", rounded(w, 1)},
                                          {"state", std::string(rawValue(strip.state()))},
                                          {"waveGone", waveGone}});
    // The strip may grow or shrink, hence the absolute difference; only an unchanged width fails.
    frame.check("press.confirm-stops-the-wave-and-hands-the-strip-to-the-heartbeat",
                strip.state() == SurfaceState::thinking && waveGone && std::fabs(w - w0) > 0.5);
    strip.surface->clearPressAnswer(true);
    frame.check("press.an-unanswered-confirm-never-resurrects-a-mic-that-is-closed",
                strip.state() == SurfaceState::thinking && !strip.pending() && !strip.press().pressRestore);

    Pressed moving = fixture(frame, "listening", Json::object(), true);
    const auto before = springTarget(*moving.surface);
    moving.surface->cancelTapped();
    const auto after = springTarget(*moving.surface);
    // In a retract the first entry rises while the next two fall, each by more than half a unit.
    frame.check("press.cancel-starts-the-retract-on-the-press",
                after[1] < before[1] - 0.5 && after[2] < before[2] - 0.5 && after[0] > before[0] + 0.5);
    frame.check("press.the-cancel-press-spends-whatever-it-could-have-gone-back-to", !moving.press().pressRestore);
    // Finishes the movement the press began before the next fixture is built.
    moving.surface->jumpToTarget();

    Pressed still = fixture(frame, "listening", Json::object());
    const auto still0 = springTarget(*still.surface);
    still.surface->cancelTapped();
    // Exact equality with no tolerance: without motion the press must leave the target untouched.
    frame.check("press.reduced-motion-gets-no-nudge-at-all", springTarget(*still.surface) == still0);
}

// The opposite of a retract: the press must make both sizes grow. The buttons are collected only
// after the jump to the target.
void sliverChecks(Frame& frame) {
    Pressed sliver = fixture(frame, "notif", {{"count", 3}}, true);
    const auto before = springTarget(*sliver.surface);
    sliver.surface->sliverTapped();
    const auto after = springTarget(*sliver.surface);
    frame.check("press.the-sliver-starts-the-island-opening", after[1] > before[1] + 0.5 && after[2] > before[2] + 0.5);
    sliver.surface->jumpToTarget();
    std::vector<FirstMouseButton*> buttons;
    allPressButtons(sliver.surface->content(), buttons);
    // The empty test comes first because front() on an empty vector is undefined.
    frame.check("press.the-sliver-tag-is-a-fill-target",
                !buttons.empty() && buttons.front()->pressStyle == FirstMouseButton::PressStyle::fill);
}

} // namespace

// Each section builds its own surfaces, so no press carries over into another section.
void pressLiveChecks(Frame& frame) {
    sendChecks(frame);
    endingChecks(frame);
    errorChecks(frame);
    dropChecks(frame);
    listeningChecks(frame);
    sliverChecks(frame);
}

} // namespace notch::selfcheck
