#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/ConfigTokens.h"
#include "notch-surface/wire/Emit.h"

#include <algorithm>

// The operations below that only name their work are filled by the layout engine,
// the transitions, the controls and the input handling as those parts arrive;
// until then they keep the surface's state consistent and draw nothing.

namespace notch {

void Surface::start() {
    companionMenuReachUnknown = true;
}

void Surface::emitTyped(const std::string& type, const platform::Json& extra) {
    platform::Json event = platform::Json::object();
    event["t"] = type;
    if (gate.epoch) event["epoch"] = *gate.epoch;
    if (!gate.turnId.empty()) event["turnId"] = gate.turnId;
    if (extra.is_object()) {
        for (const auto& [key, value] : extra.items()) event[key] = value;
    }
    emit(event);
}

// Host link and environment.

// The fonts of "fontsPath" are registered first (once per run), so the rebuilt
// tokens find the brand fonts they name.
void Surface::applyConfig(const platform::Json& message) { tokens = tokensAfterConfig(message, tokens); }
void Surface::applyMaterial() {}
void Surface::applyGeometry(const Geometry& geometry, bool) { geo = geometry; }
void Surface::applyMagnet(bool on) { magnetOn = on; }

// Snapshots and layout.

void Surface::applySnapshot(SurfaceState newState, platform::Json newPayload, bool, bool) {
    state = newState;
    payload = std::move(newPayload);
}

bool Surface::patchWorkingLine(SurfaceState, const platform::Json&, bool) { return false; }
void Surface::relayout(bool, bool, std::optional<SurfaceState>, bool, bool) {}
void Surface::rebuildControls() {}
void Surface::jumpToTarget() { cur = target; }
void Surface::stopSpringDriver() {}
void Surface::syncPulseTimer() {}
void Surface::stopLogoDriver() {}
void Surface::landWorkingLineSwap() {}
void Surface::syncCompanionClock() {}
void Surface::stopCompanionClock() {}
void Surface::syncReactionMounts() {}

// Press answers and locally queued submits.

void Surface::clearPressAnswer(bool) { pressAnswers.clear(); }
void Surface::acknowledgeQueuedSubmitId(const std::string&) {}
void Surface::acknowledgeQueuedSubmits(const platform::Json&) {}
void Surface::reconcileLocalQueued(const platform::Json&) {}
void Surface::noteLocalQueuedAnswered(const std::string&) {}

void Surface::dropLocalQueued(const std::string& id, bool) {
    std::erase_if(localQueued, [&id](const LocalQueued& entry) { return entry.id == id; });
}

void Surface::clearLocalQueued() { localQueued.clear(); }

// Compose field, dictation and drafts.

void Surface::captureCompose() {}
void Surface::publishComposeDraftIfChanged(bool) {}

bool Surface::restorePersistedComposeDraft(const std::string& sessionId, const std::string& text, std::int64_t epoch) {
    if (gate.epoch && epoch < *gate.epoch) return false;
    if (composeDraftRestoreEpoch && epoch < *composeDraftRestoreEpoch) return false;
    if (composeDraftSessionId == sessionId && composeDraftLocallyChanged) return false;
    composeDraftSessionId = sessionId;
    composeDraftRestoreEpoch = epoch;
    composeDraft = text;
    composeDraftLocallyChanged = false;
    return true;
}

bool Surface::applyComposePrefill(const std::string&, const std::optional<std::string>&) { return false; }
void Surface::applyComposeDictation(const std::string&, const std::string&, const std::optional<std::string>&) {}
void Surface::applyComposeLevel(double, const std::string&) {}
bool Surface::applyComposeInsert(const std::string&, const std::string&, const std::string&) { return false; }
void Surface::showWhisper(WhisperKind, const std::string&) {}
void Surface::resetDraftEdit() {}
void Surface::exitDraftEditIfNeeded() {}

// Focus, hover and scrolling.

void Surface::endKeyIfNeeded() {}
void Surface::emitPanelHoverLeaveIfNeeded() {}
void Surface::syncScrolledPayload() {}
void Surface::resetScrollAdvisory() {}

void Surface::sweepPastedSpool(double, const std::string&) {}

} // namespace notch
