// The compose row keeps the keyboard while the user writes: a typed Return
// sends and keeps it, an empty focused row survives the turn boundary, typing
// under an error lands in the row, and the release clock runs only for words
// without a user's focus. The keys go when no row is left, when the send came
// from outside the row, or when a voice-offered row goes; an input method's
// Return commits its marked text instead of sending. One key surface, real text input.
#include "notch-surface/lab/LabFile.h"
#include "notch-surface/selfcheck/ComposeFeeders.h"
#include "notch-surface/selfcheck/ComposeRowProbes.h"
#include "notch-surface/selfcheck/ComposeRowSections.h"
#include "notch-surface/selfcheck/LiveFixtures.h"
#include "notch-surface/selfcheck/PasteProbes.h"
#include "notch-surface/selfcheck/RideSurface.h"
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/DraftEditTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/surface/SurfaceLabAccess.h"
#include "notch-surface/view/NotchWindow.h"
#include "platform/ui/Pasteboard.h"

#include <cstdio>
#include <string>

namespace notch::selfcheck {

namespace {

using platform::Json;

const std::string request = "book 9:30 Thursday with her";
// Kept to plain ASCII, as is the line below, so a byte count can stand for a caret position in
// errorChecks.
const std::string emailAsk = "email Priya the agenda";
const std::string ccLine = "and cc Ana";
const std::string hotkey = "\u2325Space";

Json history() {
    return Json::array({{{"who", "user"}, {"text", request}}, {{"who", "vesk"}, {"text", "Thursday from 9 to 11."}}});
}

Json pendingOn(const std::string& transcript) {
    // The reply is empty and pending but typeRow stays true, so the row is still offered while the
    // answer is awaited.
    return {{"history", history()}, {"transcript", transcript}, {"replyText", ""}, {"pending", true}, {"typeRow", true}};
}

Json bookedPayload() { return {{"transcript", request}, {"replyText", "Booked for 9:30 on Thursday."}, {"typeRow", true}}; }

using Held = std::shared_ptr<platform::TextView>;

// The key surface and its cell.
struct Keys {
    // Both members are references, so the check functions all act on one surface and raise one
    // cell. The fixtures behind them must outlive this struct.
    Surface& s;
    int& seq;

    // Looked up afresh at every call, because a feed can remove or rebuild the row; null when
    // there is none.
    ComposeTextView* view() const { return s.composeField(); }
    // The row's view, held so that a rebuilt row can never pass for it.
    Held held() const { return s.reader().composeView; }
    const NotchWindow& window() const { return s.window(); }
    const std::string& draft() const { return s.compose().composeDraft; }
    bool focused() const { return s.compose().composeFocused; }
    bool untouched() const { return s.composeEditing().composeAutoFocusedUntouched; }
    std::string transcript() const {
        const Json& payload = s.snapshot().payload;
        // A missing or non-string transcript reads as empty, so it can never pass for a message
        // that was sent.
        auto found = payload.find("transcript");
        return found != payload.end() && found->is_string() ? found->get<std::string>() : std::string();
    }
    void feed(const std::string& turn, const Json& payload, const std::string& state = "reply") {
        push(s, seq, turn, payload, state);
    }
    void beginKey() {
        // Without a row this does nothing, and the check that follows fails on its own condition
        // instead of on a null pointer.
        if (auto* row = view()) s.beginKey(*row);
    }
    void type(const std::string& text) { typeInto(s, text); }
    void pressReturn() {
        // Enters at the text view's newline command, so the view itself decides whether Return
        // sends, queues or commits marked text.
        if (auto* row = view()) row->insertNewline();
    }
    // The row `before` still has the keyboard: the same view, first responder, focused, the window key-able.
    bool kept(const Held& before) const { return before && held() == before && rowHasKeys(s) && focused() && window().allowKey; }
    // No row is left and the keyboard went with it.
    bool letGo() const { return !view() && !focused() && !window().allowKey; }
};

Keys keys(Frame& frame) { return {keySurface(frame), liveFixtures(frame).keySeq}; }

// Follows one row through three states: a finished reply, a pending turn and a streaming one. The
// order matters, as each step starts from the words and the focus the last one left.
void returnChecks(Frame& frame, Keys& k) {
    k.feed("k1", {{"transcript", request}, {"replyText", "Thursday from 9 to 11."}, {"typeRow", true}});
    // Taken before the Return, so the check can tell the same view from a new one that merely
    // looks alike.
    Held row = k.held();
    k.beginKey();
    k.type(request);
    k.pressReturn();
    // No feed comes between the Return and this check, so the surface has to show the sent words
    // as the transcript by itself.
    frame.check("compose.typed-enter-keeps-first-responder", k.transcript() == request && k.draft().empty() && k.kept(row));

    k.feed("k2", pendingOn(request));
    // The row held since k1 is compared after k2 arrived, so a row rebuilt at the turn change
    // fails even if it has the keyboard.
    frame.check("compose.empty-focused-row-survives-the-turn-boundary", k.kept(row));
    frame.check("compose.kept-focus-still-arms-the-release-clock",
                k.untouched() && k.s.compose().lastComposeState == true && ksClockArms(k.s));
    // One word is enough to clear the untouched mark. The row still says it holds, so the focus
    // condition alone is what stands the clock down.
    k.type("and");
    frame.check("compose.typing-after-a-kept-enter-stands-the-clock-down",
                k.draft() == "and" && !k.untouched() && k.s.compose().lastComposeState == true && !ksClockArms(k.s));

    // Turns the pending payload into a streaming one on the same turn k2, so the next Return
    // arrives while an answer is still being written.
    Json streaming = pendingOn(request);
    streaming["replyText"] = "Booked.";
    streaming.erase("pending");
    streaming["streaming"] = true;
    k.feed("k2", streaming);
    // Held again after the feed, so the check covers what Return does to the row and not whether
    // streaming rebuilt it.
    row = k.held();
    k.type(" tell Ana too");
    k.pressReturn();
    // The "and" typed earlier is still in the row, so the queued text is "and tell Ana too". With
    // the row empty again the focus counts as untouched and the clock may arm.
    frame.check("compose.a-queued-enter-keeps-first-responder",
                queuedAnswerHeld(k.s, "and tell Ana too") && k.draft().empty() && k.kept(row) && ksClockArms(k.s));
}

void outsideSendChecks(Frame& frame, Keys& k) {
    k.feed("k3", bookedPayload());
    const std::string sent = "send this from the button";
    // Gives the keyboard to the reply's text view where there is one, so the send below does not
    // start from the row.
    if (auto* reply = k.s.reader().replyTV.get()) k.s.beginKey(*reply);
    // The draft and the row's string are both set by hand, since typing would go through the row
    // and count as the user's own use of it.
    SurfaceLabAccess::compose(k.s).composeDraft = sent;
    if (auto* row = k.view()) row->setString(sent);
    k.s.typeFieldSubmitted();
    // The row must still be there, only without the keyboard; this is what sets the case apart
    // from letGo, where the row is gone too.
    frame.check("compose.a-send-from-outside-the-row-still-hands-the-keys-back",
                k.transcript() == sent && !k.focused() && !k.window().allowKey && k.view() && !rowHasKeys(k.s) && !k.untouched());

    k.feed("k4", bookedPayload());
    Held row = k.held();
    k.beginKey();
    k.type("and move the 3pm");
    k.pressReturn();
    // Recorded before the next feed, so the check proves the focus was held and then dropped, not
    // that it was missing from the start.
    const bool keptBefore = k.kept(row);
    // The listening payload has no typeRow, so no row is left to hold the keyboard.
    k.feed("k5", {{"hotkeyGlyph", hotkey}}, "listening");
    frame.check("compose.a-kept-focus-lets-go-when-no-row-is-left", keptBefore && k.letGo());
}

// Carries one half-written line through an error, a retry and the next reply. Nothing sends the
// line on the way, so losing it at any step fails the checks after it.
void errorChecks(Frame& frame, Keys& k) {
    k.feed("k4e", bookedPayload());
    k.beginKey();
    k.type(emailAsk);
    k.pressReturn();
    k.feed("k4f", pendingOn(emailAsk));
    Held row = k.held();
    k.type(ccLine);
    // Establishes that the user is in the middle of a line; without it the later result would say
    // nothing about a caret in use.
    const bool typing = k.kept(row) && !k.untouched() && k.draft() == ccLine;

    // Same turn as the pending view, now in the error state. The payload does not ask for a row,
    // so typeField can be in the layout only because the surface kept it, which errorRowKept
    // confirms.
    k.feed("k4f", {{"message", "Couldn't reach Vesk."}, {"retryable", true}}, "error");
    const Layout& layout = k.s.snapshot().layout;
    const bool cardAndRow = k.s.snapshot().state == SurfaceState::error && k.s.rides().errorRowKept &&
                            layout.control("message") && layout.control("retry") && layout.control("typeField");
    // "and cc Ana" is 10 characters, so the caret must stand at 10 with nothing selected. The undo
    // history must survive as well, which a row refilled from the draft would not show.
    const bool caretKept = k.kept(row) && row->string() == ccLine && row->selectedRange().location == ccLine.size() &&
                           row->selectedRange().length == 0 && k.view()->composeUndoManager.canUndo();
    frame.check("compose.a-caret-in-use-keeps-its-row-under-an-error", typing && cardAndRow && caretKept);

    const std::string line = ccLine + " too";
    k.type(" too");
    frame.check("compose.keys-typed-under-the-error-land-in-the-row", row && k.held() == row && rowHolds(k.s, line));

    // The thinking view takes the row and the focus away but not the draft. An unfocused row state
    // that still holds lets the clock arm, so the words are not kept without limit.
    k.feed("k4r", Json::object(), "thinking");
    frame.check("compose.words-typed-under-the-error-hold-on-the-release-clock-through-a-retry",
                k.letGo() && k.draft() == line && k.s.compose().lastComposeState == true && ksClockArms(k.s));

    // The line returns in the row without taking the keyboard: the user's focus ended with the
    // earlier row.
    k.feed("k4g", {{"history", history()}, {"transcript", emailAsk}, {"replyText", "Sent it to her."}, {"typeRow", true}});
    frame.check("compose.words-typed-before-the-error-come-back-in-the-row",
                k.view() && k.view()->string() == line && !k.focused() && !k.window().allowKey);
    // Drops the leftover line so it cannot turn up in the row of the next check.
    k.s.clearCompose();
}

void rowGoesChecks(Frame& frame, Keys& k) {
    k.feed("k4h", bookedPayload());
    k.beginKey();
    k.type(emailAsk);
    k.pressReturn();
    k.feed("k4i", pendingOn(emailAsk));
    const std::string next = "then book the room";
    k.type(next);
    // Confirms the row was really in use, so that letting go afterwards means something.
    const bool writing = rowHasKeys(k.s) && k.focused() && !k.untouched();
    // The same turn comes back with an editable draft and no typeRow, so the card stands where the
    // row was.
    k.feed("k4i", {{"history", history()},
                   {"transcript", emailAsk},
                   {"replyText", "Here it is."},
                   {"draft", {{"editable", true}, {"revision", 0}, {"body", "Hi Priya, the agenda is attached."}}}});
    const auto& editor = k.s.editors().editField;
    // The keyboard must not pass to the card's editor either, or the next keys would change the
    // draft mail. The unsent words stay in the compose draft.
    frame.check("compose.a-caret-in-use-lets-go-when-a-draft-card-takes-the-row",
                writing && k.letGo() && !k.s.draftEditFocused() && !(editor && k.window().firstResponder() == editor.get()) &&
                    k.draft() == next);
    // Ends any key session and clears the words, so the voice case below starts from an empty row.
    k.s.endKeyIfNeeded();
    k.s.clearCompose();

    k.feed("k5v", {{"transcript", "call Priya"}, {"replyText", "Calling her now."}, {"typeRow", true}});
    k.beginKey();
    // Set after beginKey, so the row is focused but counts as focused for the user and untouched.
    // Nothing is typed, which separates this case from the kept focus in outsideSendChecks.
    SurfaceLabAccess::composeEditing(k.s).composeAutoFocusedUntouched = true;
    k.feed("k5w", {{"hotkeyGlyph", hotkey}}, "listening");
    frame.check("compose.a-voice-offered-row-lets-go-when-no-row-is-left", k.letGo());
    k.s.endKeyIfNeeded();
}

void inputMethodChecks(Frame& frame, Keys& k) {
    k.feed("k6", {{"transcript", "and friday?"}, {"replyText", "After 2, until she flies at 6."}, {"typeRow", true}});
    const Held v = k.held();
    k.beginKey();
    // Unlike k2 in returnChecks, this turn arrives already answered and not pending, and no Return
    // came before it; the empty row must survive all the same.
    k.feed("k7", {{"transcript", "and saturday?"}, {"replyText", "She is away."}, {"typeRow", true}});
    const bool survived = v && k.held() == v && rowHasKeys(k.s) && k.focused();
    frame.check("compose.an-empty-focused-row-survives-any-turn-boundary", survived);

    bool committed = false;
    // The steps below use the held view directly, so they run only when it exists and is still the
    // surface's row.
    if (survived) {
        v->insertText("東京", v->selectedRange());
        // The two marked characters follow the committed ones, with the caret after both of them;
        // they are composed but not yet committed.
        v->setMarkedText("えき", {2, 0}, v->selectedRange());
        const bool marking = v->hasMarkedText();
        k.pressReturn();
        // The first Return may only turn the marked text into plain text. The transcript must
        // still be that of k7 and no answer may be queued, which rules out both an immediate and a
        // delayed send.
        committed = marking && !v->hasMarkedText() && v->string() == "東京えき" && k.transcript() == "and saturday?" &&
                    k.s.press().pressAnswers.empty() && k.held() == v && k.focused();
    }
    frame.check("compose.ime-enter-commits-instead-of-sending", committed);
    // With no marked text left, the same key now sends. It is pressed even when the row did not
    // survive, but the check still fails then because it asks for survived first.
    k.pressReturn();
    frame.check("compose.the-return-after-a-commit-sends-the-committed-words",
                survived && k.transcript() == "東京えき" && k.draft().empty() && k.held() == v && rowHasKeys(k.s) && k.focused());
}

// Counts on an empty row, which the send at the end of inputMethodChecks leaves behind; leftover
// words would fail the check without any paste at fault.
void pastedFileCheck(Frame& frame, Keys& k) {
    const std::string path = Surface::temporaryFolder() + "/vesk-selftest-paste.txt";
    // An empty result from writeLabFile is taken as success, and the check includes it so that a
    // file that was never written cannot pass.
    const bool written = writeLabFile(path, "hello").empty();
    platform::Pasteboard& board = composeBoard();
    board.clearContents();
    board.writeFileUrls({path});
    if (auto* row = k.view()) k.s.pasteIntoCompose(*row, board);
    frame.check("paste.a-pasted-file-never-becomes-text-in-the-row", written && k.view() && k.view()->string().empty());
    // The file and the board are cleared only after the paste has been judged, and whether or not
    // it passed.
    std::remove(path.c_str());
    board.clearContents();
}

} // namespace

// The functions share one surface and one sequence cell, so their order is part of the test.
// Moving one means checking what it leaves in the row, the draft and the focus for the next.
void composeKeyFocusChecks(Frame& frame) {
    Keys k = keys(frame);
    returnChecks(frame, k);
    outsideSendChecks(frame, k);
    errorChecks(frame, k);
    rowGoesChecks(frame, k);
    inputMethodChecks(frame, k);
    pastedFileCheck(frame, k);
}

} // namespace notch::selfcheck
