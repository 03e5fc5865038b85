#pragma once

#include "notch-surface/wire/Geometry.h"
#include "notch-surface/wire/PressAnswer.h"
#include "notch-surface/wire/RenderGate.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// The notch controller: one for the whole normal run, and one per surface an
// offline mode builds. It owns all interface state; every operation runs on the
// main thread.
class Surface {
public:
    // A submit painted locally before the host confirms it.
    struct LocalQueued {
        std::string id;
        std::string text;
        bool answered = false;
        std::optional<platform::RunLoop::TimerId> expiry;
    };

    enum class WhisperKind { compose, draft };

    static constexpr std::size_t olderRowsMax = 102'000;
    static constexpr std::size_t replyCharactersMax = 20'000;
    static constexpr std::size_t waveLevelsMax = 64;

    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Brings the window up and connects the surface to the system.
    void start();
    // The one entry of every host message.
    void handle(const platform::Json& message);

    // Events: {"t": type} with the gate's epoch and turn id, the event's own keys winning.
    void emitTyped(const std::string& type, const platform::Json& extra);

    // Host link and environment.
    void applyConfig(const platform::Json& message);
    void applyMaterial();
    void applyGeometry(const Geometry& geometry, bool initial);
    void applyMagnet(bool on);

    // Snapshots and layout.
    void applySnapshot(SurfaceState newState, platform::Json newPayload, bool turnChanged, bool animated);
    bool patchWorkingLine(SurfaceState newState, const platform::Json& newPayload, bool turnChanged);
    void relayout(bool animated, bool revealDontFade, std::optional<SurfaceState> from, bool sameTurn, bool composeResize);
    void rebuildControls();
    void jumpToTarget();
    void stopSpringDriver();
    void syncPulseTimer();
    void stopLogoDriver();
    void landWorkingLineSwap();
    void syncCompanionClock();
    void stopCompanionClock();
    void syncReactionMounts();

    // Press answers and locally queued submits.
    void clearPressAnswer(bool restore);
    void acknowledgeQueuedSubmitId(const std::string& clientId);
    void acknowledgeQueuedSubmits(const platform::Json& viewPayload);
    void reconcileLocalQueued(const platform::Json& viewPayload);
    void noteLocalQueuedAnswered(const std::string& clientId);
    void dropLocalQueued(const std::string& id, bool repaint);
    void clearLocalQueued();

    // Compose field, dictation and drafts.
    void captureCompose();
    void publishComposeDraftIfChanged(bool force);
    bool restorePersistedComposeDraft(const std::string& sessionId, const std::string& text, std::int64_t epoch);
    bool applyComposePrefill(const std::string& text, const std::optional<std::string>& restoredSubmissionId);
    void applyComposeDictation(const std::string& phase, const std::string& captureId, const std::optional<std::string>& reason);
    void applyComposeLevel(double level, const std::string& captureId);
    bool applyComposeInsert(const std::string& text, const std::string& captureId, const std::string& sessionId);
    void showWhisper(WhisperKind kind, const std::string& text);
    void resetDraftEdit();
    void exitDraftEditIfNeeded();

    // Focus, hover and scrolling.
    void endKeyIfNeeded();
    void emitPanelHoverLeaveIfNeeded();
    void syncScrolledPayload();
    void resetScrollAdvisory();

    // Deletes stale pasted images ("vesk-pasted-" files older than an hour) from `dir`.
    static void sweepPastedSpool(double now, const std::string& dir);

    // Design, geometry and gate.
    Tokens tokens;
    Geometry geo = Geometry::fallback();
    RenderGate gate;

    // The current snapshot.
    SurfaceState state = SurfaceState::dormant;
    platform::Json payload = platform::Json::object();
    std::string replyText;
    bool editingDraft = false;

    // Presence.
    bool hidden = false;
    bool magnetOn = false;
    bool scrolledBack = false;
    double scrollRun = 0;

    // The shape spring: bar x, bar width, bar height, flare radius, bottom radius.
    std::array<double, 5> cur{0, 0, 0, 6, 10};
    std::array<double, 5> target{0, 0, 0, 6, 10};
    std::array<double, 5> vel{0, 0, 0, 0, 0};
    bool settledEmitted = true;

    std::optional<double> companionMenuReach;
    bool companionMenuReachUnknown = false;
    std::string logoPath;
    std::string facePath;

    // The last levels the listening glyph draws.
    std::deque<double> waveLevels;

    // Press answers and the compose field.
    std::vector<PressAnswer> pressAnswers;
    std::vector<LocalQueued> localQueued;
    std::string composeDraft;
    std::optional<std::string> composeDraftSessionId;
    std::optional<std::string> composeDraftRestoredSubmissionId;
    std::optional<std::int64_t> composeDraftRestoreEpoch;
    bool composeDraftLocallyChanged = false;
    bool composeFocused = false;

    // Older history pages merged in while scrolled back.
    std::vector<platform::Json> olderRows;
    std::optional<platform::Json> olderSeam;

private:
    void handleConfig(const platform::Json& message);
    void handleView(const platform::Json& message);
    void handleReplyDelta(const platform::Json& message);
    void handleWave(const platform::Json& message);
    void handleHistoryPage(const platform::Json& message);
    void handleShow();
    void handleHide();
    bool composeEpochMatches(const platform::Json& message) const;
    void handleComposeDraftRestore(const platform::Json& message);
    void handleComposeDraftFlush(const platform::Json& message);
    void handleComposePrefill(const platform::Json& message);
    void handleCollapse();
    void handleEditCancel();
};

} // namespace notch
