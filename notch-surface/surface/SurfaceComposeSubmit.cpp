// The compose field's commands that reach past the field: Return submits the
// line, Escape cancels the row's dictation or puts the text aside, and paste
// sends files and images as a drop before it ever types text.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/core/Text.h"
#include "platform/ui/FileUrl.h"
#include "platform/ui/Pasteboard.h"

#include <array>
#include <algorithm>

namespace notch {

namespace {

// Carriage returns of either kind become line feeds, then blanks go at both ends.
std::string leadLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.push_back(text[i]);
            continue;
        }
        out.push_back('\n');
        // A CRLF pair must give one line feed, so its second half is skipped: "a\r\nb\rc" becomes
        // "a\nb\nc". The bound is tested first because a carriage return can be the last
        // character.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return std::string(platform::trimWhitespaceAndNewlines(out));
}

// The payload of a free turn: the finished exchange moves into the history and
// the submitted line becomes the question, with a reply pending.
platform::Json inTurnPayload(const platform::Json& payload, SurfaceState state,
                             const std::optional<platform::Json>& threadUnderError, const std::string& submitted) {
    // Under an error the payload describes the error, so the conversation is taken from the thread
    // kept beneath it. With no such thread, or one that is not an object, the turn starts from an
    // empty object.
    const bool error = state == SurfaceState::error;
    platform::Json base = error ? threadUnderError.value_or(platform::Json::object()) : payload;
    if (!base.is_object()) base = platform::Json::object();
    if (error) {
        // Chips follow the error payload alone. When it has none, the ones carried in by the older
        // thread are erased so they don't reappear under the new question.
        if (payload.is_object() && payload.contains("chips")) {
            base["chips"] = payload["chips"];
        } else {
            base.erase("chips");
        }
    }
    // The history is built afresh from object rows only. A missing or non-array history counts as
    // empty, and a malformed row is dropped here and not passed on.
    platform::Json history = platform::Json::array();
    if (const auto* rows = memberOf(base, "history"); rows && rows->is_array()) {
        for (const auto& row : *rows) {
            if (row.is_object()) history.push_back(row);
        }
    }
    // Only a finished exchange is filed. The caller has already ruled out both flags on the
    // payload itself, so this test matters for a thread kept under an error. An exchange with a
    // transcript but no reply still files its user row.
    if (!flagIn(base, "pending") && !flagIn(base, "streaming")) {
        std::string transcript = textIn(base, "transcript");
        if (!transcript.empty()) {
            history.push_back({{"who", "user"}, {"text", transcript}});
            std::string reply = textIn(base, "replyText");
            if (!reply.empty()) history.push_back({{"who", "vesk"}, {"text", reply}});
        }
    }
    base["history"] = std::move(history);
    // A lead is read only from an error payload. With the lead "Fix this" and the line "
    // hello\r\n" the question reads "Fix this\nhello"; without a lead the line is kept exactly as
    // submitted, blanks included.
    std::string lead = error && payload.is_object() ? textIn(payload, "sendLead") : "";
    base["transcript"] = lead.empty() ? submitted : lead + "\n" + leadLine(submitted);
    base["pending"] = true;
    base["replyText"] = "";
    base["typeRow"] = true;
    return base;
}

} // namespace

// Sends the draft, clears the field and paints an answer at once, without waiting for the host.
// The submitted text and the client id are taken before the clear, because both branches below
// still need them.
void Surface::typeFieldSubmitted() {
    if (!composeField()) return;
    // Dictation gets the key first. While a capture is opening, listening or transcribing, Return
    // only marks it to be sent later and the draft stays put; a failed or denied phase is reset to
    // idle and the submit goes on.
    if (dictationEnterTakes()) return;
    captureCompose();
    ComposeTextView* field = composeField();
    if (!field) return;
    // A draft of nothing but blanks is not sent. Return then just gives the field the keyboard.
    if (platform::trimWhitespaceAndNewlines(compose_.composeDraft).empty()) {
        beginKey(*field);
        return;
    }
    auto& edit = composeEditing_;
    const bool wasFocused = compose_.composeFocused;
    const platform::Json& payload = snapshot_.payload;
    // Busy is settled before anything is emitted or cleared. It decides whether the line opens a
    // new turn or joins the queue behind the one still running.
    const bool busy = snapshot_.state == SurfaceState::listening || snapshot_.state == SurfaceState::thinking ||
                      (payload.is_object() && (flagIn(payload, "streaming") || flagIn(payload, "pending")));
    ++edit.queuedSubmitSeq;
    const std::string clientId = nextQueuedSubmitId();
    // A field cleared below must never leave behind a line the writer drops.
    const std::string submitted = platform::repairUtf8(compose_.composeDraft);
    platform::Json extra{{"text", submitted}};
    if (compose_.composeDraftSessionId) extra["sessionId"] = *compose_.composeDraftSessionId;
    // The same id goes to the host, to the recovery timer and to the press answer, so all three
    // refer to one submission.
    extra["clientId"] = clientId;
    emitTyped("typeSubmit", extra);
    if (wasFocused) edit.composeAutoFocusedUntouched = true;
    clearCompose();

    if (!busy) {
        // With nothing running, the surface moves to the reply state straight away, showing the
        // line as the question with an empty, pending reply.
        platform::Json base = inTurnPayload(payload, snapshot_.state, snapshot_.threadUnderError, submitted);
        answerPress(PressAnswer::Kind::typeSubmit, -1, "", PressPaint::snapshot(SurfaceState::reply, std::move(base)),
                    std::nullopt, false, submitted, clientId);
    } else {
        // The line is queued behind the running turn. Recovery is armed first, holding its own
        // copy of the text, and the layout is redone only if the queued line could be painted
        // locally.
        armQueuedSubmitRecovery(clientId, submitted, keyFocus_.composeRecoverySerial);
        edit.lastQueuedSubmitId = clientId;
        bool painted = paintQueuedSubmitLocally(clientId, submitted);
        answerPress(PressAnswer::Kind::queuedTypeSubmit, -1, "", painted ? PressPaint::relayout() : PressPaint::inPlace(),
                    std::nullopt, false, submitted, clientId);
    }

    settleFocusAfterSubmit(wasFocused);
}

// Returns false and changes nothing when the phase is idle, denied or off, so Escape is still free
// for another use. Otherwise the capture is cancelled and true is returned.
bool Surface::dictationEscapes() {
    static const std::array<const char*, 4> live{"opening", "listening", "transcribing", "failed"};
    auto& edit = composeEditing_;
    if (std::none_of(live.begin(), live.end(), [&edit](const char* phase) { return edit.rowDictation == phase; })) return false;
    emitComposeMic("cancel");
    // The cancelled id is retired so that a late phase from the host, such as "transcribing",
    // can't bring the capture back to the row. Only "idle" and "off" still pass for a retired id.
    retireCapture(edit.dictationCaptureId);
    edit.dictationSendOnLand = false;
    edit.dictationAnchor.reset();
    setRowDictation("idle");
    return true;
}

void Surface::composeEscaped() {
    // The draft is put aside before the field is cleared; an empty one leaves no recovery entry.
    if (!compose_.composeDraft.empty()) pushComposeRecovery(compose_.composeDraft, "");
    clearCompose();
    endKeyIfNeeded();
    if (runMode == RunMode::normal) emitTyped("escapeHint", platform::Json::object());
}

void Surface::pasteIntoCompose(platform::View& target, platform::Pasteboard& pasteboard) {
    auto* view = dynamic_cast<ComposeTextView*>(&target);
    const std::vector<std::string> urls = pasteboard.fileUrls();
    const std::string text = platform::repairUtf8(pasteboard.string().value_or(""));
    const bool image = hasSpoolableImageFlavor(pasteboard);
    const bool editable = view && view->isEditable();
    // This uses the view without a null check, so it may run only where editable is true, which
    // implies a compose field. The text replaces the current selection.
    auto typeText = [&] {
        view->insertText(text, view->selectedRange());
        composeTextChanged(*view);
    };
    switch (classifyPaste(!urls.empty(), image, !text.empty())) {
    case PasteKind::files: emitFileDrop(droppedPaths(urls)); return;
    case PasteKind::image:
        // The image is written to a file and sent as a drop of one path. If that fails, the text
        // flavour is typed when there is one and the field takes edits; otherwise a whisper tells
        // the user.
        if (auto path = writePastedImage(pasteboard)) {
            emitFileDrop({*path});
        } else if (!text.empty() && editable) {
            typeText();
            emitLog("paste image spool refused; pasted the text flavour instead");
        } else {
            showWhisper(WhisperKind::compose, tokens_.str("pasteUnusable", "Couldn't attach that"));
            emitLog("paste image spool refused and there was no text flavour to fall back to");
        }
        return;
    case PasteKind::text:
        if (editable) typeText();
        return;
    case PasteKind::nothing: return;
    }
}

std::vector<std::string> Surface::droppedPaths(const std::vector<std::string>& urls) {
    // Only file URLs count, so an odd entry never hides a file behind it from the first six.
    std::vector<std::string> paths;
    for (const auto& url : urls) {
        if (paths.size() == droppedPathsMax) break;
        if (auto path = platform::pathFromFileUrl(url)) paths.push_back(std::move(*path));
    }
    return paths;
}

void Surface::emitFileDrop(const std::vector<std::string>& paths) {
    // Callers may pass an empty list, for instance when none of the pasted URLs named a file;
    // nothing is sent then, nor outside the normal run mode.
    if (runMode != RunMode::normal || paths.empty()) return;
    emitTyped("fileDrop", {{"paths", paths}});
}

} // namespace notch
