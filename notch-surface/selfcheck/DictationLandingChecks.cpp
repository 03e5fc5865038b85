// The last "dict" checks: what happens when dictated words land. Return while
// listening or busy, a keystroke or a missing landing, the undo step, the cap,
// the anchor, marked text, the typing attributes, a hidden row, sessions and
// captures, Escape and focus loss, and the whispers of the idle reasons.
#include "notch-surface/selfcheck/DictationFixture.h"
#include "notch-surface/selfcheck/DictationSections.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchWindow.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch::selfcheck {

namespace {

using platform::Json;
using platform::TextRange;

// One case's surface, its compose field made key, and the fixture it reports to.
struct Row {
    std::unique_ptr<Surface> surface;
    // Borrowed from the surface, which must outlive it. It stays null in rows built without a
    // field, and `text`, `type`, `mark` and `commit` dereference it unchecked, so such rows may
    // use just the helpers that go through `surface`.
    ComposeTextView* field = nullptr;

    Surface& s() { return *surface; }
    const std::string& text() const { return field->string(); }
    const std::string& phase() const { return surface->composeEditing().rowDictation; }
    bool sendOnLand() const { return surface->composeEditing().dictationSendOnLand; }
    const std::string& draft() const { return surface->compose().composeDraft; }
    // Types at the selection, as the keyboard does.
    void type(const std::string& typed) { field->insertText(typed); }
    void listen() { DictationFixture::startListening(*surface); }
    // The session id is sent even when it is empty, so a landing without an account carries "" and
    // not a missing key.
    void land(const std::string& words, const std::string& sessionId = "") {
        DictationFixture::say(*surface, {{"t", "composeInsert"}, {"text", words}, {"sessionId", sessionId}});
    }
    void phaseIs(const std::string& phase, const std::optional<std::string>& reason = std::nullopt) {
        Json message = {{"t", "composeDictation"}, {"phase", phase}};
        if (reason) message["reason"] = *reason;
        DictationFixture::say(*surface, message);
    }
    // The input method's composition of one kana, committed over itself.
    void mark(const std::string& kana) { field->setMarkedText(kana, {1, 0}); }
    // Replaces the marked range with the same kana, which ends the composition. Landings parked
    // behind marked text are expected to be released here.
    void commit(const std::string& kana) { field->insertText(kana, field->markedRange()); }
    const std::string& whisper() const { return surface->whisperText(Surface::WhisperKind::compose); }
    // Empties the whisper directly, so that text found afterwards was put there by the step under
    // test.
    void clearWhisper() { SurfaceLabAccess::whispers(*surface).composeText.clear(); }
};

// A fresh row showing `payload` whose compose field has the keys; no field when the row was not built.
Row keyedRow(DictationFixture& fixture, const Json& payload = micPayload()) {
    Row row{fixture.dictSurface(payload), nullptr};
    row.field = row.surface->composeField();
    if (row.field) row.surface->beginKey(*row.field);
    return row;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Return while listening must emit one "stop" and no submit, arm the send and move to
// "transcribing". The landing then joins the typed "please" and sends "please book the car" once.
bool enterWhileListeningSendsOnLand(DictationFixture& fixture, Row& row) {
    row.type("please");
    row.listen();
    fixture.clear();
    row.field->insertNewline();
    const bool armed = fixture.emitsOf("typeSubmit").empty() && fixture.micOps() == std::vector<std::string>{"stop"} &&
                       row.sendOnLand() && row.phase() == "transcribing";
    row.phaseIs("transcribing");
    row.land("book the car");
    // The closing "idle" arrives before the submits are counted, so a second send caused by it
    // would fail the check.
    row.phaseIs("idle", "landed");
    const auto sends = fixture.emitsOf("typeSubmit");
    return armed && sends.size() == 1 && sends.front().value("text", "") == "please book the car" && row.draft().empty() &&
           !row.sendOnLand();
}

// Runs on a payload that is still pending with an empty reply. The landed words must be submitted
// under a client id and also be held in the surface's local queue.
bool enterWhileBusyQueuesTheWords(DictationFixture& fixture, Row& row) {
    row.listen();
    fixture.clear();
    row.field->insertNewline();
    row.land("and a hotel");
    const auto sends = fixture.emitsOf("typeSubmit");
    return sends.size() == 1 && sends.front().value("text", "") == "and a hotel" &&
           !sends.front().value("clientId", "").empty() && !row.surface->localQueue().localQueued.empty();
}

bool keystrokeCancelsTheSend(DictationFixture& fixture, Row& row) {
    row.listen();
    row.field->insertNewline();
    // Cleared after Return, so the submit count below covers the keystroke and the landing.
    fixture.clear();
    // Typing disarms the send at once, before any words arrive. The landing still goes in, after
    // "and" and a joining space, but stays in the field as a draft.
    row.type("and");
    const bool disarmed = !row.sendOnLand();
    row.land("book the car");
    return disarmed && fixture.emitsOf("typeSubmit").empty() && row.text() == "and book the car";
}

bool noLandNoSend(DictationFixture& fixture, Row& row) {
    row.type("half a thought");
    row.listen();
    row.field->insertNewline();
    fixture.clear();
    // The capture ends without a landing. The armed send must be dropped with it, or a later
    // landing could submit the half-typed text.
    row.phaseIs("idle", "nothingHeard");
    return fixture.emitsOf("typeSubmit").empty() && !row.sendOnLand() && row.text() == "half a thought" && row.phase() == "idle";
}

bool insertIsOneUndoStep(Row& row) {
    row.type("keep this");
    // Forgets the typing, so the single undo below has just the landing to take back. Getting
    // exactly "keep this" shows that the words and their joining space were one step.
    row.field->composeUndoManager.removeAllActions();
    row.listen();
    row.land("and add the rest");
    const bool landed = row.text() == "keep this and add the rest";
    row.field->composeUndoManager.undo();
    return landed && row.text() == "keep this";
}

bool insertRespectsCap(Row& row) {
    // Leaves room for 20 more units under the cap of 4,000: the landing takes one for the joining
    // space and 19 for its words, and the other 31 of the 50 are cut. The cut must also leave a
    // whisper.
    row.type(std::string(3980, 'x'));
    row.listen();
    row.clearWhisper();
    row.land(std::string(50, 'y'));
    const std::string tail = " " + std::string(19, 'y');
    return platform::utf16Length(row.text()) == 4000 && row.text().ends_with(tail) && !row.whisper().empty();
}

bool insertAtAnchor(Row& row) {
    row.type("call tomorrow");
    // The caret sits before "tomorrow" when listening starts, which sets the anchor at 5. Typing
    // the 7 characters of "please " at the front must move it to 12, so "Ann" lands there and not
    // at the caret, with a space added before "tomorrow".
    row.field->setSelectedRange({5, 0});
    row.listen();
    row.field->setSelectedRange({0, 0});
    row.type("please ");
    row.land("Ann");
    const bool first = row.text() == "please call Ann tomorrow";
    // Selects "Ann", at 12 to 15 in "please call Ann tomorrow". A landing replaces the selection
    // held when listening began and adds no second space around it.
    row.field->setSelectedRange({12, 3});
    row.listen();
    row.land("Maria");
    const bool replaced = row.text() == "please call Maria tomorrow";
    row.field->setSelectedRange({0, 6});
    row.listen();
    // Words that are all spaces count as nothing, so the selected "please" must survive and not be
    // replaced by a blank.
    row.land("   ");
    return first && replaced && row.text() == "please call Maria tomorrow";
}

bool insertWaitsForMarkedText(Row& row) {
    row.listen();
    row.mark("\u304b");
    row.land("book the car");
    // A reference to the surface's live optional, so it has to be read before the commit below
    // empties it.
    const auto& parked = row.surface->composeEditing().pendingDictationInsert;
    const bool waited = !contains(row.text(), "book") && parked && parked->text == "book the car";
    // Ending the composition releases the parked words: they must now be in the field, with
    // nothing left parked or marked.
    row.commit("\u304b");
    return waited && contains(row.text(), "book the car") && !row.surface->composeEditing().pendingDictationInsert &&
           !row.field->hasMarkedText();
}

bool insertUsesTypingAttributes(Row& row) {
    row.listen();
    row.land("book the car");
    const auto font = row.field->font();
    // The text is tested first because an empty field has no character 0 whose attributes could be
    // read. The landed text must carry the field's own font.
    return !row.text().empty() && font && row.field->textStorage().attributesAt(0).font == font;
}

bool hiddenRowKeepsWords(DictationFixture& fixture, Row& row) {
    row.type("call Priya");
    row.listen();
    fixture.clear();
    // The next turn shows a draft and asks for no compose row, so the row may go away in the
    // middle of a capture.
    fixture.feed(row.s(),
                 {{"transcript", micPayload().at("transcript")},
                  {"replyText", "Thursday."},
                  {"draft", {{"to", "priya@example.com"}, {"subject", "Thursday"}, {"body", "9:30?"}}}},
                 "d2");
    const auto ops = fixture.micOps();
    // Either outcome passes: the capture was told to stop, or the row is still there to receive
    // the words.
    const bool stopped = std::find(ops.begin(), ops.end(), "stop") != ops.end() || row.surface->composeField();
    row.land("and book the car");
    // Reads the stored draft and not `row.field`, which was fetched before the view changed and
    // may no longer exist.
    return stopped && contains(row.draft(), "call Priya and book the car");
}

// Gives the row the draft of an account's session, as the host's restore does.
void restoreFor(Row& row, const std::string& session, std::int64_t epoch) {
    row.surface->restorePersistedComposeDraft(session, "", epoch);
}

// A fresh row of account "acct-A" listening, whose landing for that account
// waits behind an input method's composition.
Row parkedRow(DictationFixture& fixture, bool& parked) {
    // Reset first because the caller passes the same flag for two rows. An early return then
    // reports "not parked" and does not keep the earlier row's answer.
    parked = false;
    Row row{fixture.dictSurface(micPayload()), nullptr};
    row.field = row.surface->composeField();
    if (!row.field) return row;
    // The account is set before listening starts, so the capture belongs to "acct-A" and the
    // landing below matches it.
    restoreFor(row, "acct-A", 1);
    row.surface->beginKey(*row.field);
    row.listen();
    row.mark("\u304b");
    // The marked kana is still open, so the words must wait in the pending insert. `parked`
    // records that they did, because the checks that follow would prove nothing if the words had
    // been dropped here.
    row.land("private words", "acct-A");
    const auto& held = row.surface->composeEditing().pendingDictationInsert;
    parked = held && held->text == "private words";
    return row;
}

bool parkedWordsNeverCrossAccounts(Row& row, bool parked) {
    // Changing the account must clear the pending insert and the anchor and return the phase to
    // "idle", all before the next commit.
    restoreFor(row, "acct-B", 2);
    const auto& editing = row.surface->composeEditing();
    const bool cleared = !editing.pendingDictationInsert && !editing.dictationAnchor && row.phase() == "idle";
    // A new composition is opened and committed because a commit is what releases parked words;
    // anything kept from the old account would surface here.
    row.field->setMarkedText("\u304d", {1, 0});
    row.commit("\u304d");
    // The late landing names no session, so it cannot be refused for a wrong account name. It must
    // still reach neither the field nor the draft.
    row.land("private words");
    return parked && cleared && !contains(row.text(), "private") && !contains(row.draft(), "private");
}

bool parkedLandRechecksAccount(Row& row, bool parked) {
    // Writes the session id directly, going round the restore that clears the parked words in the
    // check above. The words are thus still parked at the commit, and just a comparison made at
    // that moment can drop them.
    SurfaceLabAccess::compose(row.s()).composeDraftSessionId = "acct-B";
    row.commit("\u304b");
    return parked && !contains(row.text(), "private") && !row.surface->composeEditing().pendingDictationInsert;
}

bool helperEscapeCancelsWithoutStash(DictationFixture& fixture, Row& row) {
    row.type("my draft");
    row.listen();
    fixture.clear();
    // A copy, not a reference, so the comparison after Escape is with the value from before it.
    const std::string recovery = row.surface->keyFocus().composeRecovery;
    const platform::View* view = row.surface->composeView();
    row.field->cancelOperation();
    // Escape during a capture ends the capture alone: one "cancel", the draft and field untouched,
    // nothing new stored for recovery and the same compose view. The final `view` test keeps two
    // null pointers from passing as the same view.
    return fixture.micOps() == std::vector<std::string>{"cancel"} && row.phase() == "idle" && row.draft() == "my draft" &&
           row.text() == "my draft" && row.surface->keyFocus().composeRecovery == recovery &&
           row.surface->composeView() == view && view;
}

void resignKeyCheck(Frame& frame, DictationFixture& fixture) {
    const char* name = "dict.resign-key-stops-listening-not-opening";
    Row opening = keyedRow(fixture);
    if (!opening.field) {
        frame.check(name, false);
        return;
    }
    // Pressed without the host's answers, so the phase stays "opening". Losing key focus then must
    // emit no op and leave the phase alone.
    opening.s().micPressed();
    fixture.clear();
    opening.s().windowDidResignKey(SurfaceLabAccess::window(opening.s()));
    const bool keptOpening = fixture.micOps().empty() && opening.phase() == "opening";

    Row listening = keyedRow(fixture);
    if (!listening.field) {
        frame.check(name, false);
        return;
    }
    listening.listen();
    // Both rows report to one list, so it is emptied again and the "stop" below can be put down to
    // this focus loss.
    fixture.clear();
    listening.s().windowDidResignKey(SurfaceLabAccess::window(listening.s()));
    frame.check(name, keptOpening && fixture.micOps() == std::vector<std::string>{"stop"});
}

bool stillReply(const Row& row) { return row.surface->snapshot().state == SurfaceState::reply; }

// Each idle reason says its own words in the row, never the host's message,
// and no end takes the surface out of its reply.
bool reasonsWhisperInTheRow(DictationFixture& fixture, Row& a) {
    a.s().micPressed();
    // The press may whisper too, so the text is cleared before the reason arrives.
    a.clearWhisper();
    a.phaseIs("idle", "nothingHeard");
    const bool nothing = a.whisper() == "Didn't catch that" && stillReply(a);
    a.s().micPressed();
    // Carries a host message beside the reason. The row must show its own wording for "quota",
    // which differs from that message.
    DictationFixture::say(a.s(), {{"t", "composeDictation"},
                                  {"phase", "idle"},
                                  {"reason", "quota"},
                                  {"message", "This account's monthly usage is used up."}});
    const bool quota = a.whisper() == "Your usage allowance is used up." && stillReply(a);

    Row b{fixture.dictSurface(micPayload()), nullptr};
    // Strings sent by config replace the built-in ones: reason "quota" reads "micQuota", and
    // "quotaUnverified" reads "micQuotaUnverified".
    b.s().handle(
        {{"t", "config"},
         {"strings",
          {{"micQuota", "Sua franquia de uso se esgotou."}, {"micQuotaUnverified", "N\u00e3o deu para verificar seu uso."}}}});
    b.s().micPressed();
    b.phaseIs("idle", "quota");
    const bool pushed = b.whisper() == "Sua franquia de uso se esgotou." && stillReply(b);
    b.s().micPressed();
    // Unlike the reasons above, this one comes with the phase "failed", which must stay in place
    // while the whisper shows.
    b.phaseIs("failed", "quotaUnverified");
    const bool unverified = b.whisper() == "N\u00e3o deu para verificar seu uso." && b.phase() == "failed" && stillReply(b);
    return nothing && quota && pushed && unverified;
}

bool offOnlyWhispers(DictationFixture& fixture, Row& a) {
    a.s().micPressed();
    // Once the host has answered "off", another press must ask it for nothing and leave the phase
    // at "off".
    a.phaseIs("off", "off");
    fixture.clear();
    a.s().micPressed();
    return fixture.micOps().empty() && a.phase() == "off";
}

bool deniedPressOpensSettings(DictationFixture& fixture) {
    Row row{fixture.dictSurface(micPayload()), nullptr};
    row.s().micPressed();
    row.phaseIs("denied", "denied");
    fixture.clear();
    row.s().micPressed();
    // After a denial the press must emit "settings" and no other op, so it does not try to start a
    // capture again. The mic glyph must still be in the row.
    return fixture.micOps() == std::vector<std::string>{"settings"} && row.s().micGlyphView();
}

// Runs `body` on a fresh keyed row; without a compose field the check is false.
template <typename Body>
void onRow(Frame& frame, DictationFixture& fixture, const char* name, Body body, const Json& payload = micPayload()) {
    Row row = keyedRow(fixture, payload);
    // `&&` keeps `body` from running on a null field, while the check is recorded under its name
    // either way.
    frame.check(name, row.field && body(row));
}

} // namespace

void dictationLandingChecks(Frame& frame) {
    // Declared before the rows, so it is destroyed after them and the tap stays in place while
    // they close. Its list is shared by all the checks, which is why they clear it before the step
    // they measure.
    DictationFixture fixture(frame);
    onRow(frame, fixture, "dict.enter-while-listening-sends-on-land",
          [&](Row& row) { return enterWhileListeningSendsOnLand(fixture, row); });
    onRow(frame, fixture, "dict.enter-while-busy-queues-the-words",
          [&](Row& row) { return enterWhileBusyQueuesTheWords(fixture, row); },
          {{"transcript", "find me a flight"}, {"replyText", ""}, {"pending", true}, {"typeRow", true}, {"mic", true}});
    onRow(frame, fixture, "dict.keystroke-during-transcribing-cancels-the-send",
          [&](Row& row) { return keystrokeCancelsTheSend(fixture, row); });
    onRow(frame, fixture, "dict.no-land-no-send", [&](Row& row) { return noLandNoSend(fixture, row); });
    onRow(frame, fixture, "dict.insert-is-one-undo-step", insertIsOneUndoStep);
    onRow(frame, fixture, "dict.insert-respects-cap", insertRespectsCap);
    onRow(frame, fixture, "dict.insert-at-anchor", insertAtAnchor);
    onRow(frame, fixture, "dict.insert-waits-for-marked-text", insertWaitsForMarkedText);
    onRow(frame, fixture, "dict.insert-uses-typing-attributes", insertUsesTypingAttributes);
    onRow(frame, fixture, "dict.hidden-row-keeps-words", [&](Row& row) { return hiddenRowKeepsWords(fixture, row); });

    {
        // Built by hand and not through `onRow`, because the account has to be restored before the
        // field takes the keys.
        Row row{fixture.dictSurface(micPayload()), nullptr};
        row.field = row.surface->composeField();
        if (!row.field) {
            // Both names are failed when there is no field, so neither check goes missing from the
            // results.
            frame.check("dict.session-mismatch-dropped", false);
            frame.check("dict.insert-is-idempotent", false);
        } else {
            restoreFor(row, "acct-A", 1);
            row.surface->beginKey(*row.field);
            row.listen();
            // The row belongs to "acct-A", so these words are dropped. The capture must stay open
            // all the same, as the next landing, for the right account, is expected to go in.
            row.land("private words", "acct-B");
            frame.check("dict.session-mismatch-dropped", !contains(row.text(), "private"));
            row.land("book the car", "acct-A");
            // The same landing for the same capture arrives twice. The text must not become "book
            // the car book the car".
            row.land("book the car", "acct-A");
            frame.check("dict.insert-is-idempotent", row.text() == "book the car");
        }
    }

    bool parked = false;
    // Each of the two checks gets its own parked row, since both end by using up or clearing the
    // pending insert.
    Row crossing = parkedRow(fixture, parked);
    frame.check("dict.parked-words-never-cross-accounts", crossing.field && parkedWordsNeverCrossAccounts(crossing, parked));
    Row rechecked = parkedRow(fixture, parked);
    frame.check("dict.parked-land-rechecks-account", rechecked.field && parkedLandRechecksAccount(rechecked, parked));

    {
        Row row = keyedRow(fixture);
        if (!row.field) {
            frame.check("dict.cancelled-capture-lands-nothing", false);
            frame.check("dict.old-capture-never-lands-in-new", false);
        } else {
            row.type("keep me");
            row.listen();
            row.field->cancelOperation();
            // Words and a "listening" phase that arrive after Escape must change nothing: the text
            // stays "keep me" and the phase stays "idle".
            row.land("cancelled words");
            row.phaseIs("listening");
            frame.check("dict.cancelled-capture-lands-nothing", row.text() == "keep me" && row.phase() == "idle");
            // Copied by value, since the next press gives the surface a new capture id.
            const std::string old = row.s().composeEditing().dictationCaptureId;
            row.s().micPressed();
            // `land` would stamp the current capture, so the message is written out with the old
            // id. Its epoch and session match other landings here, which leaves the capture id as
            // the one reason to refuse it.
            row.s().handle(
                {{"t", "composeInsert"}, {"epoch", 1}, {"captureId", old}, {"text", "stale words"}, {"sessionId", ""}});
            frame.check("dict.old-capture-never-lands-in-new", row.s().composeEditing().dictationCaptureId != old &&
                                                                   row.text() == "keep me" && row.phase() == "opening");
        }
    }

    onRow(frame, fixture, "dict.helper-escape-cancels-without-stash",
          [&](Row& row) { return helperEscapeCancelsWithoutStash(fixture, row); });
    resignKeyCheck(frame, fixture);

    // Has no field, which is enough for checks that read whispers, phases and ops. The two checks
    // share this row and must keep their order: the second leaves it "off", where a press no
    // longer starts a capture.
    Row a{fixture.dictSurface(micPayload()), nullptr};
    frame.check("dict.reasons-whisper-in-the-row", reasonsWhisperInTheRow(fixture, a));
    frame.check("dict.off-only-whispers", offOnlyWhispers(fixture, a));
    frame.check("dict.denied-press-opens-settings", deniedPressOpensSettings(fixture));
}

} // namespace notch::selfcheck
