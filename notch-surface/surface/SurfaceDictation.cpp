// The compose row's dictation phases. The host captures and recognises; the
// surface asks for a capture with the mic, follows the host's phases and levels
// by capture id, and stops or cancels a capture when the user types, presses
// Return or Escape, or leaves the field.
#include "notch-surface/surface/ComposeTextView.h"
#include "notch-surface/surface/Surface.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/core/Uuid.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace notch {

namespace {

bool inProgress(const std::string& phase) { return phase == "opening" || phase == "listening" || phase == "transcribing"; }

bool holds(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Medium priority, as the accessibility announcement's priority key counts.
constexpr int announcementPriorityMedium = 50;

} // namespace

bool Surface::isDictationPhase(const std::string& phase) {
    return std::any_of(dictationPhases.begin(), dictationPhases.end(), [&](const char* name) { return phase == name; });
}

// Moves the row to a phase and updates what depends on it: ink, levels, label, announcement,
// placeholder and clock. An unknown name or the current phase is ignored, so a repeated
// "listening" is announced once.
void Surface::setRowDictation(const std::string& phase) {
    auto& edit = composeEditing_;
    if (!isDictationPhase(phase) || phase == edit.rowDictation) return;
    const double now = micNow();
    // The ink is read while the old phase still stands, so the change of colour starts from what
    // is on screen and not from the new phase's own ink.
    editors_.micInkFrom = micInk();
    editors_.micInkTo = micRestInk(phase);
    editors_.micInkAt = now;
    // A time of -1 marks that the row is not transcribing.
    editors_.micTranscribingAt = phase == "transcribing" ? now : -1;
    if (phase != "listening") editors_.micLevels.clear();
    edit.rowDictation = phase;
    FirstMouseButton* mic = composeMicButton();
    if (mic) {
        const auto [key, fallback] = micA11y(phase);
        mic->setAccessibilityLabel(tokens_.a11y(key, fallback));
    }
    if (phase == "listening") {
        // Without a mic on screen the field it dictates into speaks, else the surface itself.
        const platform::View* element = mic ? static_cast<const platform::View*>(mic) : composeField();
        if (!element) element = view_.get();
        application_.accessibilityAnnouncementRequested.post(
            {element, tokens_.str("micListening", "Listening\u2026"), announcementPriorityMedium});
    }
    syncDictationPlaceholder();
    dirtyMic();
    syncMicClock();
}

// The message carries whatever capture id is current, so a new capture must set its id before
// calling this.
void Surface::emitComposeMic(const std::string& op) {
    emitTyped("composeMic", {{"op", op}, {"captureId", composeEditing_.dictationCaptureId}});
}

// What a press does depends on the phase: it starts, stops or retries a capture, asks for the
// settings, or explains that voice typing is off. While transcribing, a press does nothing.
void Surface::micPressed() {
    auto& edit = composeEditing_;
    const std::string phase = edit.rowDictation;
    if (phase == "idle") {
        ComposeTextView* field = composeField();
        if (!field) return;
        if (!compose_.composeFocused) beginKey(*field);
        const platform::TextRange sel = field->selectedRange();
        const std::size_t length = field->length();
        // The selection is clamped to the text. With length 5, a selection at 3 of length 4
        // becomes 3 with length 2, and one at 9 becomes an empty range at 5.
        const std::size_t location = std::min(sel.location, length);
        edit.dictationAnchor = platform::TextRange{location, std::min(length - location, sel.length)};
        ++edit.micCaptureSeq;
        edit.dictationCaptureId = "mic-" + std::to_string(edit.micCaptureSeq) + "-" + platform::makeUuid().substr(0, 8);
        edit.dictationSendOnLand = false;
        edit.dictationAnswered = false;
        setRowDictation("opening");
        emitComposeMic("toggle");
        armDictationSafety(edit.dictationCaptureId);
    } else if (phase == "opening") {
        // The phase stays "opening" until the host answers, so the safety timer can still return
        // the row to idle if no answer comes.
        emitComposeMic("stop");
    } else if (phase == "listening") {
        emitComposeMic("stop");
        setRowDictation("transcribing");
    } else if (phase == "failed") {
        // The retry goes out under the same capture id, which is why a failed capture is not
        // retired until the user cancels it, types over it or presses Return.
        emitComposeMic("retry");
        setRowDictation("transcribing");
    } else if (phase == "denied") {
        emitComposeMic("settings");
    } else if (phase == "off") {
        showWhisper(WhisperKind::compose, tokens_.str("micOff", "Voice typing is off right now"));
    }
}

// At most one timer exists: arming cancels the one before. Outside the normal run mode the old
// timer is still cancelled, but no new one starts.
void Surface::armDictationSafety(const std::string& captureId) {
    auto& edit = composeEditing_;
    if (edit.dictationSafety) loop_.cancel(*edit.dictationSafety);
    edit.dictationSafety.reset();
    if (runMode != RunMode::normal) return;
    edit.dictationSafety = loop_.postAfter(
        dictationSafetySec, weakly([captureId](Surface& s) {
            auto& e = s.composeEditing_;
            e.dictationSafety.reset();
            // The timer acts only if its own capture is still current, unanswered and opening. A
            // newer capture or any accepted phase from the host makes it a no-op.
            if (e.dictationCaptureId != captureId || e.dictationAnswered || e.rowDictation != "opening") return;
            s.setRowDictation("idle");
            s.showWhisper(WhisperKind::compose, s.tokens_.str("micFailed", "Couldn't catch that. Tap to try again"));
        }));
}

// Takes a phase from the host, after filtering out those that belong to a capture the row has
// moved past. An accepted phase counts as the host's answer and stops the safety timer.
void Surface::applyComposeDictation(const std::string& phase, const std::string& captureId,
                                    const std::optional<std::string>& reason) {
    auto& edit = composeEditing_;
    if (!isDictationPhase(phase)) return;
    // An id that differs from the current one is refused while a capture is in progress: during
    // "listening" on one id, an "idle" for another changes nothing. If either id is empty, this
    // check is skipped.
    if (!captureId.empty() && !edit.dictationCaptureId.empty() && captureId != edit.dictationCaptureId) {
        // Another capture is taken only between captures, and never one that is over.
        bool adoptable = !inProgress(edit.rowDictation) && !holds(edit.landedCaptureIds, captureId) &&
                         !holds(edit.retiredCaptureIds, captureId);
        if (!adoptable) return;
    }
    // A cancelled capture may still report "idle" or "off", but no phase that would make the row
    // look alive again.
    if (holds(edit.retiredCaptureIds, captureId) && phase != "idle" && phase != "off") return;
    if (!captureId.empty()) edit.dictationCaptureId = captureId;
    edit.dictationAnswered = true;
    if (edit.dictationSafety) loop_.cancel(*edit.dictationSafety);
    edit.dictationSafety.reset();
    const bool ends = phase == "idle" || phase == "failed" || phase == "denied" || phase == "off";
    // A Return pressed during dictation survives the end of the capture only for "landed" and
    // "capped". Any other reason, or none, drops it, so the draft isn't sent without the words the
    // user was waiting for.
    if (ends && reason != "landed" && reason != "capped") edit.dictationSendOnLand = false;
    // "failed" keeps the anchor, since a retry may follow and still needs the place where the
    // words were to go.
    if (phase == "idle" || phase == "off" || phase == "denied") edit.dictationAnchor.reset();
    setRowDictation(phase);
    if (!reason) return;
    if (auto whisper = dictationWhisper(*reason)) showWhisper(WhisperKind::compose, tokens_.str(whisper->first, whisper->second));
}

// A reason outside the table gives no whisper. "landed" is one of these, so a normal end stays
// silent.
std::optional<std::pair<std::string, std::string>> Surface::dictationWhisper(const std::string& reason) {
    static const std::map<std::string, std::pair<std::string, std::string>> table{
        {"nothingHeard", {"micNothingHeard", "Didn't catch that"}},
        {"failed", {"micFailed", "Couldn't catch that. Tap to try again"}},
        {"denied", {"micDenied", "Vesk can't use the mic. Tap it for Settings"}},
        {"noDevice", {"micNoDevice", "No microphone found"}},
        {"inUse", {"micInUse", "Another app is using the mic"}},
        {"busy", {"micBusy", "Vesk is already listening"}},
        {"off", {"micOff", "Voice typing is off right now"}},
        {"signIn", {"micSignIn", "Sign in again to use the mic"}},
        {"capped", {"micCapped", "Stopped at 5 minutes"}},
        {"quota", {"micQuota", "Your usage allowance is used up."}},
        {"quotaUnverified", {"micQuotaUnverified", "Couldn't check your usage allowance."}},
    };
    auto found = table.find(reason);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

void Surface::applyComposeLevel(double level, const std::string& captureId) {
    auto& edit = composeEditing_;
    // Levels need an exact id match, unlike phases, where an empty id is let through.
    if (edit.rowDictation != "listening" || captureId != edit.dictationCaptureId) return;
    // A level that is not finite counts as silence, and the rest are held between 0 and 1, so 1.7
    // is stored as 1. Clamping alone would let NaN through.
    double safe = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
    auto& levels = editors_.micLevels;
    levels.push_back(safe);
    if (levels.size() > micLevelsKept) levels.erase(levels.begin(), levels.end() - static_cast<std::ptrdiff_t>(micLevelsKept));
    // While the surface is hidden the level is stored but nothing is redrawn, unless the mic clock
    // is overridden.
    if (presence_.hidden && !editors_.micClockOverride) return;
    dirtyMic();
}

// Returns true when Return belongs to the dictation, which will send once its words land. False
// lets the caller submit the typed draft.
bool Surface::dictationEnterTakes() {
    auto& edit = composeEditing_;
    const std::string phase = edit.rowDictation;
    if (phase == "opening" || phase == "listening") {
        edit.dictationSendOnLand = true;
        emitComposeMic("stop");
        if (phase == "listening") setRowDictation("transcribing");
        return true;
    }
    if (phase == "transcribing") {
        edit.dictationSendOnLand = true;
        return true;
    }
    // A failed or denied capture has no words to wait for, so it is cancelled and Return goes on
    // to the draft. Only the failed one is retired; a denied id may still receive later phases.
    if (phase == "failed" || phase == "denied") {
        emitComposeMic("cancel");
        if (phase == "failed") retireCapture(edit.dictationCaptureId);
        setRowDictation("idle");
    }
    return false;
}

// Typing ends a capture according to how far it got. A listening one is stopped and transcribed,
// an opening or failed one is cancelled and retired, and one already transcribing goes on but
// loses its pending Return, so the edited line isn't sent by itself.
void Surface::dictationTypedOver() {
    auto& edit = composeEditing_;
    const std::string phase = edit.rowDictation;
    if (phase == "listening") {
        emitComposeMic("stop");
        setRowDictation("transcribing");
    } else if (phase == "opening" || phase == "failed") {
        emitComposeMic("cancel");
        retireCapture(edit.dictationCaptureId);
        setRowDictation("idle");
    } else if (phase == "transcribing") {
        edit.dictationSendOnLand = false;
    }
}

void Surface::dictationFocusLeft() {
    auto& edit = composeEditing_;
    // Only a listening capture is stopped when focus leaves; an opening or transcribing one runs
    // on.
    if (edit.rowDictation != "listening") return;
    emitComposeMic("stop");
    setRowDictation("transcribing");
}

// Nothing from the former account's capture may reach the field: its id is retired and the waiting
// insert, anchor and pending Return are dropped. "off" stays, as it doesn't describe a capture.
void Surface::dictationAccountChanged() {
    auto& edit = composeEditing_;
    retireCapture(edit.dictationCaptureId);
    edit.pendingDictationInsert.reset();
    edit.dictationAnchor.reset();
    edit.dictationSendOnLand = false;
    if (edit.rowDictation != "idle" && edit.rowDictation != "off") setRowDictation("idle");
}

void Surface::resetRowDictationForLab() {
    auto& edit = composeEditing_;
    // The phase is set directly, bypassing setRowDictation, so the reset announces nothing and
    // starts no ink change.
    edit.rowDictation = "idle";
    edit.dictationCaptureId.clear();
    edit.dictationAnchor.reset();
    edit.dictationSendOnLand = false;
    edit.pendingDictationInsert.reset();
    edit.landedCaptureIds.clear();
    edit.retiredCaptureIds.clear();
    editors_.micLevels.clear();
    editors_.micInkFrom = editors_.micInkTo = 0.45;
    editors_.micInkAt = editors_.micTranscribingAt = -1;
    if (edit.dictationSafety) loop_.cancel(*edit.dictationSafety);
    edit.dictationSafety.reset();
}

// The list keeps the newest ids up to its cap. An id in it can't be adopted again by
// applyComposeDictation once another capture is current.
void Surface::noteLanded(const std::string& captureId) {
    auto& landed = composeEditing_.landedCaptureIds;
    landed.push_back(captureId);
    if (landed.size() > landedCapturesKept)
        landed.erase(landed.begin(), landed.end() - static_cast<std::ptrdiff_t>(landedCapturesKept));
}

void Surface::retireCapture(const std::string& captureId) {
    auto& retired = composeEditing_.retiredCaptureIds;
    // An empty id must not enter the list: host phases without an id would then match it and be
    // refused. Since a call adds at most one id, removing one from the front is enough to keep the
    // cap.
    if (captureId.empty() || holds(retired, captureId)) return;
    retired.push_back(captureId);
    if (retired.size() > retiredCapturesKept) retired.erase(retired.begin());
}

} // namespace notch
