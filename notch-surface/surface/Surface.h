#pragma once

#include "notch-surface/layout/HistoryStamp.h"
#include "notch-surface/view/NotchView.h"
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
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace notch {

// The notch controller: one for the whole normal run, and one per surface an
// offline mode builds. It owns all interface state; every operation runs on the
// main thread. Its state is grouped the way its operations use it, and only the
// operations below change it; the methods live one concept a file (SurfaceHandle,
// SurfaceEnvironment, SurfaceSnapshot, SurfaceSpring, SurfaceDrivers,
// SurfaceCompanion, SurfaceControls, SurfacePress, SurfaceCompose, SurfaceInput).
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

    // The current snapshot: what the last applied view message said.
    struct Snapshot {
        SurfaceState state = SurfaceState::dormant;
        platform::Json payload = platform::Json::object();
        // The stamp of the payload's "history", taken as the view is read, so that
        // a relayout knows the rows that did not change without reading them.
        LayoutEngine::HistoryStamp historyStamp;
        std::string replyText;
        bool editingDraft = false;
    };

    // Rest and presence flags.
    struct Presence {
        bool hidden = false;
        bool magnetOn = false;
    };

    // Where the pointer and the thread's scroll stand.
    struct PointerAndScroll {
        bool scrolledBack = false;
        double scrollRun = 0;
    };

    // The shape spring: bar x, bar width, bar height, flare radius, bottom radius.
    struct ShapeSpring {
        std::array<double, 5> cur{0, 0, 0, 6, 10};
        std::array<double, 5> target{0, 0, 0, 6, 10};
        std::array<double, 5> vel{0, 0, 0, 0, 0};
        bool settledEmitted = true;
    };

    // The companion design's inputs.
    struct Companion {
        std::optional<double> companionMenuReach;
        bool companionMenuReachUnknown = false;
        std::string facePath;
    };

    // Assets named by the last "config".
    struct Assets {
        std::string logoPath;
    };

    // The compose field's draft across rebuilds and restores.
    struct Compose {
        std::string composeDraft;
        std::optional<std::string> composeDraftSessionId;
        std::optional<std::string> composeDraftRestoredSubmissionId;
        std::optional<std::int64_t> composeDraftRestoreEpoch;
        bool composeDraftLocallyChanged = false;
        bool composeFocused = false;
    };

    // Older history pages merged in while scrolled back.
    struct History {
        std::vector<platform::Json> olderRows;
        std::optional<platform::Json> olderSeam;
    };

    // Local answers painted over the last payload.
    struct Press {
        std::vector<PressAnswer> pressAnswers;
    };

    // Submits painted locally until the host acknowledges them.
    struct LocalQueue {
        std::vector<LocalQueued> localQueued;
    };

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

    // Controls and rows.
    void rebuildControls();
    void syncReactionMounts();

    // The shape spring.
    void jumpToTarget();
    void stopSpringDriver();

    // The logo, pulse and working-line drivers.
    void syncPulseTimer();
    void stopLogoDriver();
    void landWorkingLineSwap();

    // The companion clock.
    void syncCompanionClock();
    void stopCompanionClock();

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

    // Read access for the offline modes and the tests.
    const Tokens& tokens() const { return tokens_; }
    const Geometry& geo() const { return geo_; }
    const RenderGate& gate() const { return gate_; }
    const Snapshot& snapshot() const { return snapshot_; }
    const Presence& presence() const { return presence_; }
    const PointerAndScroll& pointer() const { return pointer_; }
    const ShapeSpring& spring() const { return spring_; }
    const Companion& companion() const { return companion_; }
    const Assets& assets() const { return assets_; }
    const NotchView& view() const { return *view_; }
    const Compose& compose() const { return compose_; }
    const History& history() const { return history_; }
    const Press& press() const { return press_; }
    const LocalQueue& localQueue() const { return localQueue_; }

private:
    // The offline modes set state directly where a film or a script needs it.
    friend class SurfaceLabAccess;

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

    // The painted surface; every drawing value is pushed into its fields.
    std::shared_ptr<NotchView> view_ = std::make_shared<NotchView>();

    // Design, geometry and gate.
    Tokens tokens_;
    Geometry geo_ = Geometry::fallback();
    RenderGate gate_;

    Snapshot snapshot_;
    Presence presence_;
    PointerAndScroll pointer_;
    ShapeSpring spring_;
    Companion companion_;
    Assets assets_;
    Compose compose_;
    History history_;
    Press press_;
    LocalQueue localQueue_;
};

} // namespace notch
