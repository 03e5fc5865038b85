// The "press" checks of notification rows and their dismiss marks, clear all,
// the meeting card and its join, a thread row's join pill, the sweep of every
// button of seven scenes, the drop card's "Type" and the compose field's send.
#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/MotionPressSections.h"
#include "notch-surface/selfcheck/PressFixtures.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/wire/QueuedLine.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace notch::selfcheck {

using platform::Json;

namespace {

using Kind = PressAnswer::Kind;
using Rows = std::vector<std::string>;

// The pointers belong to the view tree. A press may rebuild the controls, so callers collect the
// list again instead of keeping an old one.
std::vector<FirstMouseButton*> buttonsOf(const Surface& surface) {
    std::vector<FirstMouseButton*> buttons;
    allPressButtons(surface.content(), buttons);
    return buttons;
}

// Finds the row by tag and action together, since a tag alone could match another control. Tag 1
// is the second drawn row, so which message it stands for changes after a dismissal.
FirstMouseButton* taggedRow(const Surface& surface) {
    for (auto* button : buttonsOf(surface))
        if (button->tag() == 1 && button->action() == "notifItemTapped:") return button;
    return nullptr;
}

// Returns -1 when nothing is painted, so "is filled" tests such as > 0.01 fail. A test for "not
// filled", such as < 0.05, accepts a missing ground as well as a faint one.
double groundAlpha(const FirstMouseButton& button) {
    const auto ground = groundNow(button);
    return ground ? ground->alpha : -1;
}

// Uses the surface's own key function, so the checks compare keys without knowing their format.
std::string rowKey(const std::string& message, const std::string& at) {
    return Surface::notifRowKey({{"message", message}, {"at", at}}, 1);
}

// Counts rows in the built layout, which can be compared with the rows the effective payload
// names.
std::size_t rowFrames(const Surface& surface) { return surface.snapshot().layout.notifRows.size(); }

// The list holds alpha, beta and gamma in that order. Three surfaces are used: one for a tap and
// its timeout, one for two dismissals, one for a tap after a dismissal.
void rowChecks(Frame& frame) {
    const std::string beta = rowKey("beta", "5m");
    const std::string gamma = rowKey("gamma", "9m");
    auto list = pressSurface(frame, "notif", notifListPayload());
    if (auto* row = taggedRow(*list)) {
        frame.check("press.the-unread-row-is-a-fill-target-not-a-dim-one", row->pressStyle == FirstMouseButton::PressStyle::fill);
        list->notifItemTapped(*row);
        // The answer must be filed under beta's key, which ties the tap to the message and not
        // just to a row position.
        frame.check("press.the-pressed-row-stays-filled-and-goes-inert", groundAlpha(*row) > 0.01 && row->pressLatched &&
                                                                             !row->isEnabled() &&
                                                                             list->pressAnswered(Kind::notifItem, -1, beta));
        // Plays the mouse lifting. The latch has to keep the fill, which a release would otherwise
        // take away.
        row->setPressHeld(false);
        frame.check("press.the-latched-row-survives-the-mouse-lifting", groundAlpha(*row) > 0.01);
        list->clearPressAnswer(true);
        bool same = false;
        // Looks for the old pointer among the buttons that exist now, comparing addresses only.
        // The check below tests this first, so a row that was replaced is never dereferenced.
        for (auto* button : buttonsOf(*list)) same = same || button == row;
        frame.check("press.the-row-clock-un-latches-in-place-and-rebuilds-nothing",
                    same && !row->pressLatched && row->isEnabled() && list->press().pressAnswers.empty());
    } else {
        // Records a failure when no row was found; otherwise the checks above would silently go
        // missing from the report.
        frame.check("press.the-unread-list-really-built-a-tagged-row", false);
    }

    auto dismissed = pressSurface(frame, "notif", notifListPayload());
    const std::size_t frames0 = rowFrames(*dismissed);
    // The index is the position as drawn. Dismissing 1 twice takes beta first, then gamma, which
    // has moved up into its place, and leaves alpha.
    dismissDrawnRow(*dismissed, 1);
    // One is added to the new count rather than taken from the old, which keeps the unsigned
    // numbers from wrapping below zero.
    frame.check("press.the-x-takes-its-row-out-of-the-built-list",
                rowFrames(*dismissed) + 1 == frames0 && rowsOf(dismissed->effectivePayload()) == Rows{"alpha", "gamma"});
    dismissDrawnRow(*dismissed, 1);
    frame.check("press.a-second-x-before-any-push-takes-the-second-row",
                rowsOf(dismissed->effectivePayload()) == Rows{"alpha"} && rowFrames(*dismissed) + 2 == frames0);

    auto overlaid = pressSurface(frame, "notif", notifListPayload());
    // With alpha gone, tag 1 is gamma, although index 1 of the pushed list is still beta. The tap
    // must follow what is drawn.
    dismissDrawnRow(*overlaid, 0);
    if (auto* row = taggedRow(*overlaid)) {
        overlaid->notifItemTapped(*row);
        // Beta is ruled out by name, because that is the row an index into the undisturbed list
        // would have opened.
        frame.check("press.a-tap-after-a-dismissal-opens-the-row-that-was-tapped",
                    rowsOf(overlaid->effectivePayload()) == Rows{"beta", "gamma"} &&
                        overlaid->pressAnswered(Kind::notifItem, -1, gamma) &&
                        !overlaid->pressAnswered(Kind::notifItem, -1, beta));
    } else {
        frame.check("press.the-overlaid-list-really-rebuilt-its-rows", false);
    }
}

// One surface goes through the whole path: cleared, come to rest, then given its three rows back
// when no confirmation arrives.
void clearAllChecks(Frame& frame) {
    auto cleared = pressSurface(frame, "notif", notifListPayload());
    // Seeded so there is something to lose; clearing the rows must leave a half-typed question
    // alone.
    SurfaceLabAccess::compose(*cleared).composeDraft = "half a question";
    const std::size_t frames0 = rowFrames(*cleared);
    cleared->clearAllTapped();
    frame.check("press.clear-all-collapses-the-drop-it-stands-under",
                frames0 == 3 && rowFrames(*cleared) == 0 && !buttonTitled(cleared->content(), "Clear all"));
    frame.check("press.clear-all-leaves-the-sliver-question-and-the-compose-row-to-main",
                cleared->snapshot().state == SurfaceState::notif && cleared->compose().composeDraft == "half a question");
    // Brings the collapse to its end first, because the alpha and the click-through below describe
    // the surface at rest.
    cleared->finishAtRest();
    frame.check("press.the-emptied-column-rests-invisible-and-click-through",
                cleared->restsAsDormant() && cleared->view().surfaceAlpha < 0.05 && cleared->window().ignoresMouseEvents());
    // The counter-case: a list with rows must not rest as dormant, so the check above cannot pass
    // just because every notification column does.
    auto full = pressSurface(frame, "notif", notifListPayload());
    frame.check("press.a-column-with-rows-in-it-still-rests-live", !full->restsAsDormant());
    cleared->clearPressAnswer(true);
    frame.check("press.an-unconfirmed-clear-all-puts-the-list-back",
                rowFrames(*cleared) == 3 && buttonTitled(cleared->content(), "Clear all"));
}

Json meetingCard() {
    return {{"who", "Priya Raman"},
            {"message", "Standup in 5"},
            {"meta", "9:00 AM · Meet"},
            {"link", "https://meet.google.com/abc-defg-hij"},
            {"hasAction", true}};
}

// Whether the content's direct subviews stand back: one below full alpha and every button inert.
bool stoodBack(const Surface& surface, bool needButton) {
    // Only direct children are looked at. One child below 0.99 is enough to count as dimmed, while
    // a single enabled button anywhere among them fails the test.
    const auto& children = surface.content().subviews();
    bool dimmed = false;
    bool anyButton = false;
    bool allInert = true;
    for (const auto& child : children) {
        dimmed = dimmed || child->alphaValue() < 0.99;
        // The cast gives null for children that are not buttons; those count towards dimming only.
        if (auto* button = dynamic_cast<const platform::Button*>(child.get())) {
            anyButton = true;
            allInert = allInert && !button->isEnabled();
        }
    }
    // With no buttons at all, allInert is still true. needButton lets a caller refuse that case,
    // and empty content always fails.
    return !children.empty() && dimmed && allInert && (anyButton || !needButton);
}

void meetingChecks(Frame& frame) {
    auto card = pressSurface(frame, "notif", meetingCard());
    // Kept as plain numbers in child order, so they can still be compared after the press has
    // changed or replaced the views.
    std::vector<double> before;
    for (const auto& child : card->content().subviews()) before.push_back(child->alphaValue());
    card->notifTapped();
    const auto& children = card->content().subviews();
    // A changed child count fails at once and also stops the loop, which keeps both indexes in
    // range. Beyond that, no child may be brighter than before: 1.0 to 0.6 passes, 0.6 to 1.0 does
    // not.
    bool noBrighter = children.size() == before.size();
    for (std::size_t i = 0; noBrighter && i < children.size(); ++i) noBrighter = children[i]->alphaValue() <= before[i];
    frame.check("press.the-pressed-card-stands-back-and-goes-inert", noBrighter && stoodBack(*card, true));

    auto joined = pressSurface(frame, "notif", meetingCard(), true);
    const auto target0 = springTarget(*joined);
    joined->notifLinkTapped();
    // Passes false because the joined card is accepted even if no button remains among its direct
    // children.
    frame.check("press.the-pressed-join-stands-the-card-back", stoodBack(*joined, false));
    const auto target = springTarget(*joined);
    frame.check("press.the-pressed-join-starts-the-card-collapsing",
                target[1] < target0[1] - 0.5 && target[2] < target0[2] - 0.5);
    joined->jumpToTarget();
}

// The current question and reply also stand in the history as its first two entries. The third
// entry, marked with "join", is the one meant to get the pill.
Json threadWithJoin() {
    const std::string transcript = "what's on this afternoon?";
    const std::string reply = "Two calls and the Q3 review.";
    return {{"transcript", transcript},
            {"replyText", reply},
            {"scrolled", true},
            {"history",
             Json::array({{{"who", "user"}, {"text", transcript}},
                          {{"who", "vesk"}, {"text", reply}},
                          {{"who", "meeting"}, {"text", "Q3 review with Dana"}, {"meta", "2:30 PM · Zoom"}, {"join", true}}})}};
}

// A button without a layer reads as having no border.
double borderWidth(const FirstMouseButton& button) { return button.layer() ? button.layer()->borderWidth() : 0; }

// The pill goes from filled without a border, to an outline that cannot be pressed, and back to
// filled. It is looked up again after each step, since the press or the timeout may have rebuilt
// it.
void joinPillChecks(Frame& frame) {
    auto thread = pressSurface(frame, "reply", threadWithJoin());
    auto* pill = threadJoinButton(*thread);
    frame.check("press.the-thread-really-built-a-live-join-pill",
                pill && groundAlpha(*pill) > 0.9 && pill->isEnabled() && borderWidth(*pill) == 0);
    if (pill) thread->threadJoinTapped(*pill);
    pill = threadJoinButton(*thread);
    frame.check("press.the-pressed-thread-join-is-spent-an-outline-and-inert",
                pill && groundAlpha(*pill) < 0.05 && !pill->isEnabled() && borderWidth(*pill) >= 0.5);
    thread->clearPressAnswer(true);
    pill = threadJoinButton(*thread);
    frame.check("press.an-unanswered-join-becomes-pressable-again",
                pill && groundAlpha(*pill) > 0.9 && pill->isEnabled() && thread->press().pressAnswers.empty());
}

// Only collects names here. sweepVerdicts in the stability checks judges the two lists, so this
// has to run earlier on the same frame: lists that were never filled would look like a pass.
void sweepChecks(Frame& frame) {
    LiveFixtures& live = liveFixtures(frame);
    for (const auto& scene : pressScenes()) {
        auto surface = pressSurface(frame, scene.state, scene.payload);
        const auto buttons = buttonsOf(*surface);
        frame.check("press." + scene.label + "-really-built-something-to-press", !buttons.empty());
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            FirstMouseButton& button = *buttons[i];
            // Skips buttons that are inert or nearly invisible, as they are not expected to answer
            // a press.
            if (!button.isEnabled() || button.alphaValue() <= 0.05) continue;
            const std::string name = buttonName(scene.label, i, button);
            const double a0 = button.alphaValue();
            const auto b0 = groundNow(button);
            button.setPressHeld(true);
            // A change in either alpha or ground counts as an answer, so a button that dims and
            // one that fills both pass. It is listed only when neither changed.
            if (std::fabs(button.alphaValue() - a0) <= 0.001 && sameGround(groundNow(button), b0)) live.pressLess.push_back(name);
            button.setPressHeld(false);
            // On release both must be back; one left over is enough to list the button.
            if (std::fabs(button.alphaValue() - a0) > 0.001 || !sameGround(groundNow(button), b0))
                live.unrestored.push_back(name);
        }
    }
}

void dropTypeChecks(Frame& frame) {
    auto card = pressSurface(frame, "notice", dropCardPayload());
    card->dropTypeTapped();
    const Json& payload = card->snapshot().payload;
    frame.check("press.the-drop-cards-type-opens-the-box-it-asked-for", card->snapshot().state == SurfaceState::reply &&
                                                                            payload.value("typeRow", false) &&
                                                                            !card->press().pressAnswers.empty());
    // Compared with a fresh copy of the card's payload, so the names and their order must both
    // survive the change of state.
    frame.check("press.the-drop-cards-type-brings-the-staged-files-along",
                LayoutEngine::chipNames(payload) == LayoutEngine::chipNames(dropCardPayload()));
}

// Types `text` into the compose field as the compose view shows it and submits it.
void submitTyped(Surface& surface, const std::string& text) {
    // The draft and the visible field are both set, so the submit finds the same text in either
    // place. The field may not exist, hence the test on the next line.
    SurfaceLabAccess::compose(surface).composeDraft = text;
    if (auto* field = surface.composeField()) field->setString(text);
    surface.typeFieldSubmitted();
}

// A typed send moves the finished exchange into the history and puts the new line in its place.
// Three surfaces cover a normal send, one that goes unanswered and a blank one.
void typedSendChecks(Frame& frame) {
    const std::string transcript = "Did Omar pay?";
    const Json conversation = {{"transcript", transcript},
                               {"replyText", "2pm."},
                               {"typeRow", true},
                               {"history", Json::array({{{"who", "user"}, {"text", "Did the Acme invoice go out?"}},
                                                        {{"who", "vesk"}, {"text", "Not yet — it's due Friday."}},
                                                        {{"who", "user"}, {"text", "And the pricing page?"}},
                                                        {{"who", "vesk"}, {"text", "Marketing has it until Thursday."}}})},
                               {"queued", Json::array({{{"id", "q1"}, {"text", "remind me at 5"}}})}};
    auto typed = pressSurface(frame, "reply", conversation);
    // Counted before the submit, because the same snapshot is read again afterwards.
    const int rows0 = historyRows(typed->snapshot().payload);
    const std::string line = "and what time is my first meeting tomorrow?";
    submitTyped(*typed, line);
    const Json& payload = typed->snapshot().payload;
    // Four rows become six: the old question and its reply are appended, and the queued line
    // stays. The tests run in this order so that at(4) and at(5) are reached only when those rows
    // exist.
    bool kept = rows0 == 4 && historyRows(payload) == 6 && payload.contains("queued") && payload.at("queued").is_array() &&
                payload.at("queued").size() == 1;
    if (kept) {
        const Json& history = payload.at("history");
        kept = history.at(4).value("text", "") == transcript && history.at(5).value("text", "") == "2pm.";
    }
    frame.check("press.a-typed-send-keeps-the-conversation-it-was-typed-into", kept);
    // Without a memo, a timeout cannot put the earlier conversation back over the one just
    // extended.
    frame.check("press.a-typed-send-is-not-restorable", !typed->press().pressRestore);

    auto escaped = pressSurface(frame, "reply", {{"transcript", "prev"}, {"replyText", "prev answer."}, {"typeRow", true}});
    // An older line already sits in the recovery slot. When the send times out, the newer text
    // must replace it.
    SurfaceLabAccess::keyFocus(*escaped).composeRecovery = "a half-written line I escaped out of earlier";
    const std::string lost = "the question that is about to be lost";
    submitTyped(*escaped, lost);
    escaped->clearPressAnswer(true);
    frame.check("press.an-unanswered-send-outranks-an-older-escaped-draft",
                SurfaceLabAccess::keyFocus(*escaped).composeRecovery == lost &&
                    !escaped->snapshot().payload.value("pending", false));

    const Layout& layout = typed->snapshot().layout;
    // Returns to the first surface, which nothing has touched since its submit. The payload must
    // be pending with the new line as transcript, and the layout must have a place for both.
    frame.check("press.a-typed-send-stands-something-in-the-reply-slot",
                payload.value("pending", false) && payload.value("transcript", "") == line && layout.control("pendingOrb") &&
                    layout.control("transcript"));

    auto empty = pressSurface(frame, "reply", {{"transcript", "hi"}, {"replyText", "hello."}, {"typeRow", true}});
    submitTyped(*empty, "   \n  ");
    // Blank text must leave no pending answer behind, just as in the draft box.
    frame.check("press.an-empty-send-answers-nothing", empty->press().pressAnswers.empty());
}

} // namespace

// Shared with the stability checks. The labels go into check names and button names, and
// appearanceFlip picks its scenes by label, so renaming one here can silently drop a scene there.
std::vector<PressScene> pressScenes() {
    return {{"reply", "reply", readOnlyDraftPayload()},
            {"error-card", "error", {{"message", "Couldn't reach Vesk"}, {"retryable", true}, {"needsAuth", true}}},
            {"drop-card", "notice", dropCardPayload()},
            {"unread-list", "notif", notifListPayload()},
            {"meeting-card", "notif", meetingCard()},
            {"thread-join", "reply", threadWithJoin()},
            {"sliver", "notif", {{"count", 3}}}};
}

// The position counts from zero and keeps two buttons with the same label apart: the third button
// of the sliver, labelled X, becomes "sliver.2[X]".
std::string buttonName(const std::string& scene, std::size_t place, const FirstMouseButton& button) {
    return scene + "." + std::to_string(place) + "[" + button.accessibilityLabel() + "]";
}

// The sweep in this run fills the lists that pressStabilityChecks reads, so this must be called
// first.
void pressRowChecks(Frame& frame) {
    rowChecks(frame);
    clearAllChecks(frame);
    meetingChecks(frame);
    joinPillChecks(frame);
    sweepChecks(frame);
    dropTypeChecks(frame);
    typedSendChecks(frame);
}

} // namespace notch::selfcheck
