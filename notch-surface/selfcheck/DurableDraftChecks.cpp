// The "compose.durable-" checks: who owns the compose row's unsent text when
// the host hands a saved draft back. A restore fills only an untouched row,
// keeps every byte, never opens or focuses the surface, loses to newer typing
// and to an explicit clear, follows account switches and never crosses them;
// Escape publishes an explicit empty value, a refused submit brings its id, a
// quit flush captures the live field and publication never normalises Unicode.
#include "notch-surface/selfcheck/ComposeFeeders.h"
#include "notch-surface/selfcheck/DropDraftSections.h"
#include "notch-surface/selfcheck/HostSurface.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"

#include <memory>
#include <optional>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;

// Spaces, a combining accent, a four-code-point emoji, CJK, a tab and line feeds: 38 bytes.
const std::string emojiUnit = "\U0001F469\U0001F3FD\u200D\U0001F4BB";
// The accent is a separate code point after a plain e, so composing the two anywhere on the way
// would change the bytes and fail the equality checks.
const std::string cafe = "Cafe\u0301";
// Blank space at both ends exposes any trimming. The bytes add up as 2 spaces, 6 for the word, 1
// space, 15 for the emoji, 1 line feed, 9 for the CJK, a tab, a line feed and 2 spaces.
const std::string textT = "  " + cafe + " " + emojiUnit + "\n\u65E5\u672C\u8A9E\t\n  ";
const std::string textT2 = textT + "new text";
const std::string sessionA = "draft-account-a";
const std::string sessionB = "draft-account-b";

// Gives a reference into the live compose state, so a name bound to the result would follow later
// changes.
const std::string& draft(const Surface& s) { return s.compose().composeDraft; }
// An absent value means nothing has been published yet, while an empty string is a published
// clear. The checks depend on telling the two apart.
const std::optional<std::string>& published(const Surface& s) { return s.compose().lastPublishedComposeDraft; }
const std::optional<std::string>& custody(const Surface& s) { return s.compose().composeDraftRestoredSubmissionId; }

// Without a row this is nullopt, which equals no string, so a missing field fails a comparison
// with the empty string instead of passing as a cleared row.
std::optional<std::string> fieldText(const Surface& s) {
    if (const ComposeTextView* field = s.composeField()) return field->string();
    return std::nullopt;
}

// False when there is no field as well, so a lost editor cannot count as a forgotten undo history.
bool undoForgotten(Surface& s) {
    ComposeTextView* field = s.composeField();
    return field && !field->undoManager()->canUndo();
}

// The user's own edit of the row: the field's text, then the change as the field reports it.
void typeOver(Surface& s, const std::string& text) {
    ComposeTextView* field = s.composeField();
    if (!field) return;
    field->setString(text);
    // The report must follow the new text, because the surface is handed the field itself and not
    // the string.
    s.composeTextChanged(*field);
}

// A restore into the closed surface, then the first editable row. False when the row never came.
bool restoreChecks(Frame& frame, Surface& s) {
    // The same restore is then repeated as a direct call, whose returned answer is what the first
    // check reads. Both happen before any view is shown, so the surface is still dormant.
    dsRestore(s, sessionA, textT, 1);
    frame.check("compose.durable-restore-acknowledges-an-applied-paragraph", s.restorePersistedComposeDraft(sessionA, textT, 1));
    frame.check("compose.durable-restore-does-not-open-or-focus-the-surface",
                s.snapshot().state == SurfaceState::dormant && !s.compose().composeFocused && !s.composeView());
    // The change flag has to stay down: a restored paragraph is not the user's typing.
    frame.check("compose.durable-restore-keeps-exact-unicode-and-whitespace",
                draft(s) == textT && !s.compose().composeDraftLocallyChanged);
    dsView(s, 1, 1, "reply");
    if (!s.composeField()) {
        // The failure is written under its own name, and returning false makes the caller skip the
        // sections that need a row.
        frame.check("compose.durable-test-has-a-live-editor", false);
        return false;
    }
    frame.check("compose.durable-restore-appears-in-the-next-editable-row", fieldText(s) == textT);
    return true;
}

// Continues from the restored textT in an open row and leaves textT2 as the user's own text, which
// escapeChecks then clears.
void localTypingChecks(Frame& frame, Surface& s) {
    typeOver(s, textT2);
    frame.check("compose.durable-edit-publishes-the-actual-row",
                s.compose().composeDraftLocallyChanged && published(s) == fieldText(s));
    // Session and number match the earlier restore, so only the local typing can be the ground for
    // refusing.
    frame.check("compose.durable-restore-declines-ownership-after-local-typing",
                !s.restorePersistedComposeDraft(sessionA, "unseen pending paragraph", 1));
    dsRestore(s, sessionA, "older disk value", 1);
    frame.check("compose.durable-late-same-session-restore-keeps-newer-typing", draft(s) == textT2 && fieldText(s) == textT2);
}

void escapeChecks(Frame& frame, Surface& s) {
    // Escape does three things at once: it empties the draft, publishes the empty value and moves
    // textT2 into recovery.
    s.composeEscaped();
    frame.check("compose.durable-escape-publishes-an-explicit-empty-value",
                draft(s).empty() && published(s) == std::string() && s.keyFocus().composeRecovery == textT2);
    // The draft is empty now, but emptied by the user, so being empty is not enough to let a saved
    // text in.
    dsRestore(s, sessionA, textT2, 1);
    frame.check("compose.durable-late-restore-cannot-undo-an-explicit-clear", draft(s).empty());
    // Besides testing the undo, this puts textT2 back in the row, which teardownChecks expects to
    // find.
    const bool restored = s.restoreComposeFromRecovery(std::nullopt);
    frame.check("compose.durable-undo-recovery-is-published", restored && published(s) == textT2);
}

void teardownChecks(Frame& frame, Surface& s) {
    // A recovery and a queued submit are set up first, so the teardown has something to lose
    // besides the draft.
    s.pushComposeRecovery("older recovery", "");
    s.armQueuedSubmitRecovery("fixture-pending", "queued words", s.keyFocus().composeRecoverySerial);
    dsView(s, 2, 1, "dormant");
    // Were the teardown to publish a clear, published would hold an empty string here and the
    // host's saved copy would be overwritten.
    frame.check("compose.durable-epoch-teardown-keeps-text-and-recovery-without-a-clear-write",
                draft(s) == textT2 && published(s) == textT2 && s.keyFocus().composeRecovery == "older recovery" &&
                    s.keyFocus().pendingQueuedSubmits.size() == 1 && s.compose().lastComposeState == false &&
                    !s.compose().composeFocused);
    // The surface is dormant, so the flush must leave the retained draft alone and not take the
    // absence of a row for an empty text.
    s.handle({{"t", "composeDraftFlush"}, {"requestId", "dormant-flush"}});
    frame.check("compose.durable-dormant-flush-keeps-the-retained-paragraph", draft(s) == textT2 && published(s) == textT2);
    dsView(s, 2, 2, "reply");
    frame.check("compose.durable-reopen-restores-the-retained-paragraph", fieldText(s) == textT2);
}

void accountChecks(Frame& frame, Surface& s) {
    const std::string saved = "B's saved draft";
    // The restore numbers rise across the account changes: 3 for this one, 4 for the logout, 5 for
    // the third account.
    dsRestore(s, sessionB, saved, 3);
    const auto& keys = s.keyFocus();
    frame.check("compose.durable-account-switch-replaces-all-a-text-and-pending-recovery",
                s.compose().composeDraftSessionId == sessionB && draft(s) == saved && fieldText(s) == saved &&
                    keys.composeRecovery.empty() && keys.composeRecoveryBacklog.empty() && keys.pendingQueuedSubmits.empty() &&
                    undoForgotten(s) && !s.compose().composeDraftLocallyChanged);
    // 2 is below the 3 already applied, so this restore arrives late and must change neither the
    // session nor the text.
    dsRestore(s, sessionA, textT2, 2);
    frame.check("compose.durable-stale-account-restore-is-ignored",
                s.compose().composeDraftSessionId == sessionB && draft(s) == saved);
    // Emptied first, so that the draft staying empty shows session A's text was turned away, not
    // merely kept out by text already in the row.
    s.clearCompose();
    s.handle({{"t", "composePrefill"}, {"sessionId", sessionA}, {"text", textT2}});
    frame.check("compose.durable-stale-refused-submit-cannot-cross-accounts", draft(s).empty());
}

void submitAndQuitChecks(Frame& frame, Surface& s) {
    // The same message as the stale one, but for the current session and with a client id, which
    // the row takes over along with the text.
    s.handle({{"t", "composePrefill"}, {"sessionId", sessionB}, {"text", "refused B submit"}, {"clientId", "refused-1"}});
    frame.check("compose.durable-refused-submit-is-published", published(s) == std::string("refused B submit"));
    frame.check("compose.durable-refused-submit-transfers-custody-with-its-id", custody(s) == std::string("refused-1"));
    // Submitting ends custody too: the row is published as empty and the id is dropped, so later
    // text is not tied to the refused submission.
    s.typeFieldSubmitted();
    frame.check("compose.durable-submit-persists-the-cleared-row",
                draft(s).empty() && published(s) == std::string() && !custody(s));
    s.clearPressAnswer(false);
    s.clearPendingQueuedSubmits();
    // The last keystroke has not been reported yet when the quit's flush arrives.
    const std::string live = "last keystroke before quit";
    // Sets the text without calling composeTextChanged, so the flush itself has to read the field.
    if (ComposeTextView* field = s.composeField()) field->setString(live);
    s.handle({{"t", "composeDraftFlush"}, {"requestId", "live-flush"}});
    frame.check("compose.durable-quit-flush-captures-the-live-field-before-acknowledging",
                draft(s) == live && published(s) == draft(s));
    // Logout is a restore with an empty session and empty text. Unlike a restore for the same
    // account it must override the local typing, and the undo history goes with it.
    dsRestore(s, "", "", 4);
    frame.check("compose.durable-logout-clears-text-and-undo", draft(s).empty() && fieldText(s) == std::string() &&
                                                                   s.compose().composeDraftSessionId == std::string() &&
                                                                   undoForgotten(s));
}

void longRecoveryChecks(Frame& frame, Surface& s) {
    dsRestore(s, "draft-account-c", "", 5);
    const std::string unit = emojiUnit + " " + cafe + "\n";
    // One unit is 23 bytes (15 for the emoji, 1 space, 6 for the word, 1 line feed), so 600 of
    // them are 13,800 bytes before the tail, whose outer spaces must survive as well.
    const std::string longText = repeated(unit, 600) + "  final paragraph  ";
    // Carries an id, so the Escape that follows has custody to give up as well as text.
    s.applyComposePrefill(longText, std::string("long-refusal"));
    s.composeEscaped();
    frame.check("compose.durable-long-recovered-text-can-be-cleared", draft(s).empty() && !custody(s));
    const bool restored = s.restoreComposeFromRecovery(std::nullopt);
    frame.check("compose.durable-long-recovered-text-survives-escape-undo-verbatim", restored && draft(s) == longText);
}

void queuedCustodyCheck(Frame& frame, Surface& s) {
    s.clearCompose();
    // The recovery is stored together with a submission id, and undoing it must bring back both,
    // not the words alone.
    s.pushComposeRecovery("queued recovery", "timed-out-queue");
    const bool restored = s.restoreComposeFromRecovery(std::nullopt);
    frame.check("compose.durable-queued-undo-transfers-pending-custody-back-to-the-row",
                restored && draft(s) == "queued recovery" && custody(s) == std::string("timed-out-queue"));
}

void wirePayloadCheck(Frame& frame) {
    // With exceptions off, text that fails to parse gives a value that is not an object, so every
    // field below reads as null and the check fails without throwing.
    const Json back = Json::parse(Surface::composeDraftChangedPayload(sessionB, textT, 3).dump(), nullptr, false);
    const auto field = [&](const char* key) { return back.is_object() && back.contains(key) ? back[key] : Json(); };
    // The integer test comes before the comparison because a JSON 3.0 would also compare equal to
    // 3.
    frame.check("compose.durable-wire-payload-roundtrips-exact-text-and-scope",
                field("sessionId") == sessionB && field("epoch").is_number_integer() && field("epoch") == 3 &&
                    field("text").is_string() && field("text").get<std::string>() == textT);
}

// Typing before the host has named any session: held, then published unchanged at the first handshake.
void earlyTypingChecks(Frame& frame) {
    // A surface of its own is needed, since the other one has already been given sessions.
    auto early = freshSurface(liveFixtures(frame), false);
    Surface& s = *early;
    s.handle({{"t", "view"},
              {"epoch", 1},
              {"turnId", "early"},
              {"seq", 1},
              {"state", "reply"},
              {"payload", {{"typeRow", true}, {"replyText", "Fixture reply."}}}});
    if (!s.composeField()) {
        frame.check("compose.durable-early-test-has-a-live-editor", false);
        return;
    }
    const std::string typed = "typed before the handshake";
    typeOver(s, typed);
    frame.check("compose.durable-unassigned-typing-is-held-without-publishing",
                !published(s) && s.compose().composeDraftLocallyChanged);
    // The handshake carries an older saved text, which must lose to the typing that was held, and
    // that typing is published now that a session exists.
    s.handle({{"t", "composeDraftRestore"}, {"sessionId", "early-account"}, {"text", "older saved draft"}, {"epoch", 1}});
    frame.check("compose.durable-first-handshake-publishes-preexisting-local-typing",
                draft(s) == typed && published(s) == typed && fieldText(s) == typed);
    const std::string decomposed = "e\u0301";
    // The composed letter goes in first and its two-code-point equivalent second. A comparison
    // that treats them as equal would see no edit and leave the first one published.
    typeOver(s, "\u00E9");
    typeOver(s, decomposed);
    frame.check("compose.durable-publication-does-not-normalize-equivalent-unicode", published(s) == decomposed);
}

} // namespace

// The sections share one surface and each starts from the state the one before left, so their
// order matters. The last three checks do not need the restored row and run even when it never
// came.
void composeDurableDraftChecks(Frame& frame) {
    auto durable = freshSurface(liveFixtures(frame), true);
    Surface& s = *durable;
    if (restoreChecks(frame, s)) {
        localTypingChecks(frame, s);
        escapeChecks(frame, s);
        teardownChecks(frame, s);
        accountChecks(frame, s);
        submitAndQuitChecks(frame, s);
        longRecoveryChecks(frame, s);
    }
    queuedCustodyCheck(frame, s);
    wirePayloadCheck(frame);
    earlyTypingChecks(frame);
}

} // namespace notch::selfcheck
