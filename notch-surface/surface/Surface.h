#pragma once

#include "notch-surface/layout/HistoryStamp.h"
#include "notch-surface/layout/Layout.h"
#include "notch-surface/layout/MenuBarReach.h"
#include "notch-surface/surface/AssistantReactionStore.h"
#include "notch-surface/surface/FrameTimer.h"
#include "notch-surface/surface/RowResidency.h"
#include "notch-surface/surface/ThreadSelection.h"
#include "notch-surface/view/ComposeFieldView.h"
#include "notch-surface/view/EdgeRuleView.h"
#include "notch-surface/view/FirstMouseButton.h"
#include "notch-surface/view/FlippedView.h"
#include "notch-surface/view/KeyGrabField.h"
#include "notch-surface/view/MaterialView.h"
#include "notch-surface/view/NotchInput.h"
#include "notch-surface/view/NotchView.h"
#include "notch-surface/view/NotchWindow.h"
#include "notch-surface/view/PendingRowView.h"
#include "notch-surface/view/QuestionLiftView.h"
#include "notch-surface/view/StageView.h"
#include "notch-surface/view/WhisperChipView.h"
#include "notch-surface/wire/CompanionMotion.h"
#include "notch-surface/wire/ComposeRecoveryEntry.h"
#include "notch-surface/wire/Geometry.h"
#include "notch-surface/wire/PasteKind.h"
#include "notch-surface/wire/PressAnswer.h"
#include "notch-surface/wire/QueuedInkFade.h"
#include "notch-surface/wire/RenderGate.h"
#include "notch-surface/wire/SurfaceState.h"
#include "notch-surface/wire/Tokens.h"
#include "platform/core/Json.h"
#include "platform/core/RunLoop.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/ActionTarget.h"
#include "platform/ui/Application.h"
#include "platform/ui/DraggingDestination.h"
#include "platform/ui/EventMonitors.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WindowDelegate.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <map>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace notch {

class ComposeTextView;
class ControlBuilder;
struct TypoSpec;
class DraftEditTextView;
class MicGlyphView;

// The notch controller: one for the whole normal run, and one per surface an
// offline mode builds. It owns all interface state; every operation runs on the
// main thread. Its state is grouped the way its operations use it, and only the
// operations below change it; the methods live one concept a file (SurfaceHandle,
// SurfaceEnvironment, SurfaceSnapshot, SurfaceSpring, SurfaceRides, SurfaceLogo,
// SurfaceCompanion, SurfaceControls, SurfacePress, SurfaceCompose, SurfaceInput).
// It is the window's delegate, and through it the destination of file drags.
class Surface : public platform::ActionTarget,
                public FadeClock,
                public NotchInput,
                public platform::WindowDelegate,
                public platform::DraggingDestination,
                public platform::TextFieldDelegate {
public:
    // A submit painted locally before the host confirms it.
    struct LocalQueued {
        std::string id;
        std::string text;
        bool answered = false;
        std::optional<platform::RunLoop::TimerId> expiry;
    };

    enum class WhisperKind { compose, draft };

    // One ride: offset, velocity, and the reach that caps the "replyBody" offset.
    struct RideChannel {
        double x = 0;
        double v = 0;
        double reach = 0;
    };

    // A line fading out after it left the layout; NaN inks make two departures unequal.
    struct Departure {
        platform::Rect rect;
        std::string text;
        double ink = 0;
        double p = 0;
        bool operator==(const Departure& other) const {
            return rect == other.rect && text == other.text && ink == other.ink && p == other.p;
        }
    };

    // Rest geometry the rides move real views from, and the reply reader's place.
    struct PinnedRest {
        std::shared_ptr<platform::View> view;
        double restY = 0;
        std::string key;
        double alpha = 1;
        bool rides = false;
        bool faded = false;
        bool shifted = false;
    };
    struct DocRest {
        std::shared_ptr<platform::View> view;
        double restY = 0;
        std::string key;
    };
    struct RideDown {
        std::vector<double> views;
        std::optional<platform::Rect> reply;
    };
    struct ReaderPlace {
        double y = 0;
        bool atBottom = false;
        static ReaderPlace following() { return {0, true}; }
        bool operator==(const ReaderPlace&) const = default;
    };
    struct ReaderMetrics {
        double y = 0;
        double docH = 0;
        double viewH = 0;
    };
    enum class WorkingLinePatch { rebuild, inPlace, island };

    // Where a document row starts its ride after the next rebuild.
    struct DocKick {
        double y = 0;
        double v = 0;
    };

    // The five shape channels: bar x, bar width, bar height, flare radius, bottom radius.
    using Shape = std::array<double, 5>;

    // The current snapshot: what the last applied view message said.
    struct Snapshot {
        SurfaceState state = SurfaceState::dormant;
        platform::Json payload = platform::Json::object();
        // The stamp of the payload's "history", taken as the view is read, so that
        // a relayout knows the rows that did not change without reading them.
        LayoutEngine::HistoryStamp historyStamp;
        std::string replyText;
        std::optional<platform::Json> threadUnderError;
        bool editingDraft = false;
        Layout layout;
    };

    // Rest and presence flags.
    struct Presence {
        bool hidden = false;
        bool hoverInNotch = false;
        bool restHidden = false;
        bool restBodyOut = false;
        bool magnetOn = false;
        // The window's visibility as last reported; none before the first notice.
        std::optional<bool> lastOcclusionVisible;
    };

    // Where the pointer and the thread's scroll stand.
    struct PointerAndScroll {
        bool scrolledBack = false;
        double scrollRun = 0;
        bool contentClip = false;
        std::int64_t fadeGeneration = 0;
        // The last "scrollState" sent and the media time it went.
        bool lastScrollBack = false;
        bool lastScrollAtTop = false;
        double lastScrollEmit = 0;
    };

    // The shape spring.
    struct ShapeSpring {
        Shape cur{0, 0, 0, 6, 10};
        Shape target{0, 0, 0, 6, 10};
        Shape vel{0, 0, 0, 0, 0};
        double springStartDist = 1;
        std::optional<double> bulgeX;
        double bulgeAmp = 0;
        double lastTick = 0;
        bool settledEmitted = true;
        CompanionMotion::Curve springCurve{366, 24.7};
    };

    // The companion design's inputs and its face fold.
    struct Companion {
        std::optional<CompanionDrawn> cmpShownDrawn;
        double faceFold = 0;
        double faceFoldVel = 0;
        double faceFoldTarget = 0;
        std::optional<double> companionMenuReach;
        bool companionMenuReachUnknown = false;
        std::string facePath;
    };

    // The action receipt's clock stamp, kept for one turn and receipt.
    struct Receipts {
        std::string receiptStamp;
        std::string lastReceiptKey;
    };

    // Assets named by the last "config", and the file drag over the surface.
    struct Assets {
        std::string logoPath;
        bool dropActive = false;
    };

    // Rides, arrivals and departures that relayout plans and the spring steps.
    struct Rides {
        std::map<std::string, RideChannel> rides;
        std::map<std::string, double> arrivals;
        std::vector<Departure> departures;
        std::vector<std::string> builtQueuedIds;
        int laidOutComposeRows = 1;
        bool errorRowKept = false;
        bool rowMicOffered = false;
        std::optional<std::map<std::string, DocKick>> docKick;
        std::int64_t relayoutCount = 0;
        std::int64_t rebuildCount = 0;
        // Rest geometry of what rides, and the fades of arrivals and queued ink.
        std::vector<PinnedRest> pinnedRest;
        std::vector<DocRest> docRest;
        std::optional<platform::Size> composeRestSize;
        std::optional<platform::Rect> composeFieldRest;
        bool rideApplied = false;
        std::string builtTranscript;
        std::map<std::string, bool> queuedInkSeen;
        std::map<std::string, QueuedInkFade> queuedInkFades;
        std::shared_ptr<QuestionLiftView> liftView;
    };

    // The views the control rebuild makes that rides, reply deltas and the
    // working-line patch move in place. The rebuild lets go of them as it tears
    // its views down; the thread scroll view stays, so a later rebuild within
    // its turn still finds its offset.
    struct Reader {
        std::shared_ptr<platform::ScrollView> replyScroll;
        std::shared_ptr<platform::TextView> replyTV;
        platform::WeakHandle<EdgeRuleView> replyClipRule;
        std::vector<std::shared_ptr<platform::View>> pinnedBelowReply;
        double pinnedAnchorMaxY = 0;
        std::optional<platform::Rect> replyRestFrame;
        std::shared_ptr<platform::ScrollView> threadScroll;
        std::map<int, std::vector<std::shared_ptr<platform::View>>> threadRowViews;
        double threadBuiltLift = 0;
        double threadBuiltLiveTop = 0;
        std::shared_ptr<platform::ScrollView> notifContextScroll;
        platform::WeakHandle<PendingRowView> pendingRowView;
        platform::WeakHandle<platform::View> pendingA11yView;
        // The compose row's text view, inside its scroll view.
        std::shared_ptr<platform::TextView> composeView;
        // The reply's copy chip; never a pinned rest.
        platform::WeakHandle<FirstMouseButton> copyChip;
    };

    // The compose field's draft across rebuilds and restores.
    struct Compose {
        std::string composeDraft;
        std::optional<std::string> composeDraftSessionId;
        std::optional<std::string> composeDraftRestoredSubmissionId;
        std::optional<std::int64_t> composeDraftRestoreEpoch;
        bool composeDraftLocallyChanged = false;
        // Changed only through `setComposeFocused`, which repaints the field's fill.
        bool composeFocused = false;
        // The rounded host of the compose field; the compose row owns it.
        std::weak_ptr<ComposeFieldView> composeFieldView;
        int composeRows = 1;
        // The text last sent in "composeDraftChanged".
        std::optional<std::string> lastPublishedComposeDraft;
        // What "composeState" last said; absent until the first one and after a reset.
        std::optional<bool> lastComposeFocused;
        std::optional<bool> lastComposeHasText;
        std::optional<bool> lastComposeState;
        std::optional<platform::RunLoop::TimerId> composeHoldTimer;
    };

    // Older history pages merged in while scrolled back.
    struct History {
        std::vector<platform::Json> olderRows;
        std::optional<platform::Json> olderSeam;
        // How many older rows the built thread put ahead of the host's; the thread code sets it.
        std::int64_t threadBuiltJoinOffset = 0;
    };

    using RowSelection = notch::RowSelection;

    // A text selection kept across a rebuild: the focused selectable view's
    // key, range and text, the thread selection when it spans rows, and the
    // texts of those rows that were built, to tell a re-rendered row.
    struct SelectionMemo {
        std::string key;
        std::size_t location = 0;
        std::size_t length = 0;
        std::string text;
        ThreadSelection rows;
        std::map<std::string, std::string> texts;
    };

    // Emoji reactions: the store, and the badges and rows mounted for them (the reaction code's).
    struct Reactions {
        // Reading a payload teaches the store the marks it carries, even from a const reader.
        mutable AssistantReactionStore assistantReactions;
        std::map<std::string, std::shared_ptr<AssistantReactionBadge>> reactionBadges;
        std::map<std::string, AssistantReactionRow> reactionRows;
        // The effective payload generation the rows were read from; 0 for none.
        std::uint64_t reactionRowsRead = 0;
        // The stamp ids of the history window the rows were read from, when its
        // history had a stamp: a window stamped alike gives the same history rows,
        // which are kept.
        std::shared_ptr<const std::vector<std::uint64_t>> reactionRowsWindow;
    };

    // The logo, pulse and companion clocks, and the film turn queue of the offline modes.
    struct Clocks {
        // Media time of the last logo frame; none while the logo driver is stopped.
        std::optional<double> lastLogoTick;
        // Pulse time: grows by a fixed 1/30 s a tick and is never reset.
        double pulsePhase = 0;
        double orbStartPhase = 0;
        // What the glyph clock was started for: thinking, or reply (pending glyph or caret).
        std::optional<SurfaceState> orbEntry;
        double companionLastTick = 0;
        std::optional<platform::Rect> cmpLastEarRect;
        // Present while a film rolls: the work deferred to the next turn waits here.
        std::optional<std::vector<std::function<void()>>> filmTurnQueue;
    };

    // What the surface showed before the first restorable snapshot answer.
    struct PressRestore {
        SurfaceState state = SurfaceState::dormant;
        platform::Json payload = platform::Json::object();
        std::string replyText;
        bool editingDraft = false;
    };

    // Local answers painted over the last payload.
    struct Press {
        std::vector<PressAnswer> pressAnswers;
        std::optional<PressRestore> pressRestore;
        std::optional<platform::RunLoop::TimerId> pressAnswerWork;
    };

    // Submits painted locally until the host acknowledges them.
    struct LocalQueue {
        std::vector<LocalQueued> localQueued;
    };

    // The payload as the user sees it, kept beside the host's payload so that a
    // relayout reads it in place: the press answers, local lines and known marks
    // painted over the scrolled payload (older pages merged in). It is rebuilt
    // only after `invalidateEffectivePayload` (every change to the host's
    // payload, the press answers, the local queued lines or the reaction store's
    // marks calls it), when the merge is made again or when the kept error row
    // changes; while nothing is painted over and no reaction mark is known or
    // carried, the scrolled payload itself is used.
    struct EffectivePayload {
        platform::Json painted = platform::Json::object();
        bool stale = true;
        // The merge generation it was painted over.
        std::uint64_t builtMerge = 0;
        // Bumped each time the effective payload is made again.
        std::uint64_t generation = 1;
        bool passThrough = true;
        bool errorRow = false;
        bool errorRowMic = false;
        // The stamp of the painted "history" while known reactions rewrote some
        // of its rows (the host's stamp no longer describes them then).
        std::optional<LayoutEngine::HistoryStamp> historyStamp;
    };

    static constexpr std::size_t olderRowsMax = 102'000;
    static constexpr std::size_t replyCharactersMax = 20'000;
    static constexpr std::size_t waveLevelsMax = 64;
    static constexpr double arrivalFadeSec = 0.12;
    static constexpr const char* rowGrowthKey = "typeField.height";
    static constexpr double labNowMs = 1'790'000'000'000;

    // The window, the views and the menu-bar probe are built here, on the owner's
    // loop, application and menu-bar reads, which all outlive the surface.
    Surface(platform::RunLoop& loop, platform::Application& application, MenuBarAccess& menuBarAccess);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Brings the window up and connects the surface to the system.
    void start();
    // The one entry of every host message.
    void handle(const platform::Json& message);
    // The same, taking a view's payload instead of copying it.
    void handle(platform::Json&& message);

    // Events: {"t": type} with the gate's epoch and turn id, the event's own keys winning.
    void emitTyped(const std::string& type, const platform::Json& extra);

    // Host link and environment.
    void applyConfig(const platform::Json& message);
    void applyMaterial();
    void updateMaterialMask();
    void applyGeometry(const Geometry& geometry, bool initial);
    void applyMagnet(bool on);
    void accessibilityDisplayOptionsChanged();
    void systemAppearanceChanged();
    void screenParametersChanged();
    void menuBarRead(const std::optional<std::vector<platform::Rect>>& frames);
    std::optional<platform::desktop::Screen> exactScreen() const;
    std::optional<platform::desktop::Screen> resolveScreen() const;
    static bool materialHiddenAtRest(SurfaceState state, bool virtualIsland, bool dropActive, double surfaceAlpha);
    static std::optional<platform::Rect> notchJunctionScope(bool virtualIsland, bool lightSurface, const platform::Rect& notch);

    // Snapshots and layout.
    void applySnapshot(SurfaceState newState, platform::Json newPayload, bool turnChanged, bool animated);
    bool patchWorkingLine(SurfaceState newState, const platform::Json& newPayload, bool turnChanged);
    void relayout(bool animated, bool revealDontFade, std::optional<SurfaceState> from, bool sameTurn, bool composeResize);
    const platform::Json& effectivePayload() const;
    // Marks the effective payload out of date; the next read rebuilds it.
    void invalidateEffectivePayload() {
        effective_.stale = true;
        ++mergeMemo_.hostGeneration;
    }
    // The stamp of the effective payload's "history", while it is the host's history as read.
    const LayoutEngine::HistoryStamp* effectiveHistoryStamp() const;
    static platform::Json withScrolled(platform::Json payload, bool scrolledBack);
    // Milliseconds since 1970 under "receiptAt", when positive and finite.
    static std::optional<double> receiptInstant(const platform::Json& payload);
    // A moment (seconds since 1970) as the user's compact local time: "2:47pm", "14:47".
    static std::string clockStamp(double seconds);
    // 26 July 2026, 14:47 in the current time zone, in seconds since 1970.
    static double fixtureClock();
    static std::string docRideKey(const std::string& rowKey) { return "doc." + rowKey; }

    // The morph decisions relayout and the rides consult.
    static bool morphKeepsContent(SurfaceState from, SurfaceState to);
    static bool morphKeepsContent(SurfaceState from, SurfaceState to, bool sameTurn, double dx, double dWidth, bool rides);
    static bool morphCarriesRow(SurfaceState from, SurfaceState to, double dx, double dWidth, bool rowBefore, bool rowAfter,
                                bool stackBefore, bool stackAfter);
    static std::vector<std::string> crossfadesUnderReducedMotion(const std::map<std::string, platform::Rect>& from,
                                                                 const std::map<std::string, platform::Rect>& to,
                                                                 bool questionChanged);
    static bool aboveTheStackMoved(const std::map<std::string, platform::Rect>& from,
                                   const std::map<std::string, platform::Rect>& to, double top);

    // Layout probes and shape tests.
    static std::optional<double> pinnedTop(const std::map<std::string, platform::Rect>& controls);
    static std::optional<double> stackTop(const std::map<std::string, platform::Rect>& controls);
    static std::optional<double> errorRowTop(const std::map<std::string, platform::Rect>& controls);
    static bool ridesInTheQuestion(const std::string& key);
    static std::optional<int> queuedSlot(const std::string& key);
    static bool targetChanged(const Shape& from, const Shape& to);
    static Shape magnetShape(const platform::Rect& notch);
    static Shape bodyOutNub(const platform::Rect& notch);
    static Shape shapeOf(const Layout& layout);
    static bool isEmptyNotif(const platform::Json& payload);
    static bool morphBlanksContent(double distance, bool revealDontFade);
    bool restsAsDormant() const;
    void engageContentClip();
    void releaseContentClip();

    // The companion design's spring curve for a change of shape, and the face's frame at a fold.
    static CompanionMotion::Curve companionCurve(std::optional<CompanionDrawn> from, std::optional<CompanionDrawn> to,
                                                 const CompanionMotion& motion, bool reducedMotion);
    static platform::Rect companionFaceFrame(const platform::Rect& face, const platform::Rect& notch, double fold);

    // Controls and rows.
    void rebuildControls();
    bool threadAtBottom() const;
    void scrollThreadToBottom();
    void syncReactionMounts();

    // The thread: which rows have views, how it scrolls, and the older history
    // pages merged in front of the host's while the user reads back.
    // Merged row index to the index of the host's history row it shows.
    using JoinMap = std::map<std::int64_t, std::int64_t>;
    struct JoinSplice {
        std::int64_t offset = 0;
        JoinMap map;
        bool operator==(const JoinSplice&) const = default;
    };
    struct MergedHistory {
        platform::Json rows = platform::Json::array();
        std::int64_t joinOffset = 0;
        JoinMap joinMap;
    };
    // Where a drag selection began: a row index into the layout's thread rows and a character index in it.
    struct SelectionAnchor {
        int row = 0;
        std::int64_t ch = 0;
        bool operator==(const SelectionAnchor&) const = default;
    };
    struct Thread {
        ThreadSelection threadSelection;
        std::optional<SelectionAnchor> selectionAnchor;
        bool draggingThreadSelection = false;
        JoinMap threadBuiltJoinMap;
        // Where each row of the window the built thread is drawn from stands
        // in its history (the merged rows while older pages are merged in):
        // the thread's row keys count rows of that window.
        std::shared_ptr<const std::vector<std::size_t>> threadBuiltWindow;
        // The clip view whose bounds the surface observes, and its observer.
        platform::WeakHandle<platform::View> watchedClip;
        platform::Notifier<>::Token watchToken = 0;
        // Bumped whenever the older rows or their seam change.
        std::uint64_t olderGeneration = 0;
        // What the residency pass knows of the rows it last saw, so that a scroll
        // step of a long thread reads only the rows near the view: the greatest
        // bottom up to each row, the least top from each row on, and the pinned rows.
        ThreadRows indexedRows;
        std::vector<double> bottomSoFar;
        std::vector<double> topFromHere;
        std::vector<std::size_t> pinnedRows;
    };
    // The last merge of older pages into the host's payload: the merge of up to
    // 102,000 rows runs once per change, not on every layout.
    struct MergeMemo {
        // Bumped by every change to the host's payload (and to what is painted
        // over it, which changes no merge but costs nothing to tell apart).
        std::uint64_t hostGeneration = 1;
        std::uint64_t builtHost = 0;
        std::uint64_t builtOlder = 0;
        // Bumped each time the merge is made again.
        std::uint64_t generation = 1;
        SurfaceState builtState = SurfaceState::dormant;
        std::optional<platform::Json> payload;
        JoinSplice splice;
        std::optional<LayoutEngine::HistoryStamp> historyStamp;
    };
    static constexpr double threadResidencySlack = 1000;
    static constexpr double threadEvictSlack = 3000;
    // The notification lists (the panel's rows and an opened notification's
    // context thread): their scroll views and the rows that have views, which
    // follow the visible area as the thread's do.
    struct NotifLists {
        std::shared_ptr<platform::ScrollView> panelScroll;
        std::vector<std::string> panelKeys;
        RowResidency panelRows{threadResidencySlack, threadEvictSlack};
        RowResidency contextRows{threadResidencySlack, threadEvictSlack};
    };
    const NotifLists& notifLists() const { return notifLists_; }
    // Builds the list rows that came near the visible area and drops the far ones.
    void updateNotifResidency();
    void updateThreadResidency();
    void indexThreadRows();
    void scrollThread(double clipY);
    void watchThreadScroll(platform::ScrollView& scroll);
    void unwatchThreadScroll();
    void threadBoundsChanged();
    static std::optional<MergedHistory> mergedHistory(const std::vector<platform::Json>& older,
                                                      const std::optional<platform::Json>& seam, const platform::Json& head);
    // The host's payload with older pages merged in while reading back.
    const platform::Json& scrolledPayload() const;
    // The scrolled payload with press answers, local lines and known reactions painted over.
    const platform::Json& paintedPayload() const;
    // The stamp of the scrolled payload's "history".
    const LayoutEngine::HistoryStamp& scrolledHistoryStamp() const;
    JoinSplice currentJoinSplice() const;
    // The places in the effective payload's history of the rows of its window.
    std::shared_ptr<const std::vector<std::size_t>> threadWindowPlaces() const;
    // The history index of a row of the built thread's window, and back; none
    // for a row the window does not hold.
    std::optional<std::int64_t> threadRowPlace(long long windowRow) const;
    std::optional<long long> threadWindowRow(std::int64_t place) const;
    void buildThreadRow(const ThreadRow& row, int index, platform::View& doc);
    // The row builder's parts (SurfaceThreadRow): the payload history index a
    // join row of merged index `historyIndex` stands for (none for an older
    // page's row while a merge is in force), its button, and the thread
    // selection painted into a freshly built row text.
    std::optional<int> threadJoinTag(long long historyIndex) const;
    std::shared_ptr<FirstMouseButton> threadJoinButton(const ThreadRow& row);
    void restoreRowSelection(platform::TextView& text, const std::string& key, int index) const;
    const Thread& thread() const { return thread_; }

    // The thread's text selection across row views, the drag that makes it,
    // select all and the memo kept across a rebuild (SurfaceSelection,
    // SurfaceSelectionRules, SurfaceThreadDrag).
    static constexpr std::array<std::string_view, 9> unselectableRowTails{
        ".via", ".meetingCard", ".meetingMeta", ".join", ".pending", ".meeting", ".callTile", ".call", ".callMeta"};
    static constexpr double dragAutoscrollStep = 3;
    static constexpr double dragAutoscrollMax = 40;
    static constexpr double dragPeriodicDelay = 0.06;
    static constexpr double dragPeriodicPeriod = 0.04;
    static constexpr std::uint64_t dragTrackingEventMask = platform::EventMask::leftMouseUp |
                                                           platform::EventMask::leftMouseDragged | platform::EventMask::keyDown |
                                                           platform::EventMask::periodic;
    static bool threadRowIsSelectable(std::string_view key);
    static bool threadRowIsMutable(std::string_view key);
    // The selection between two (row, character) points over `rowCount` rows;
    // only the start row is measured.
    static std::vector<RowSelection> rowSelections(std::size_t rowCount,
                                                   const std::function<const std::string&(std::size_t)>& keyAt,
                                                   const std::function<bool(std::size_t)>& selectable,
                                                   const std::function<std::size_t(std::size_t)>& lengthAt,
                                                   SelectionAnchor anchor, SelectionAnchor lead);
    static bool selectionSurvives(SurfaceState newState, bool hadSelection, bool sameKey, bool sameText);
    static std::string shiftedHistKey(const std::string& key, std::int64_t by);
    static double dragAutoscrollDelta(double pointY, const platform::Rect& visible);
    FirstMouseTextView* threadRowView(int row) const;
    std::optional<int> threadRowIndex(const FirstMouseTextView& view) const;
    std::optional<int> threadRowIndexAtDocY(double y) const;
    FirstMouseTextView* selectableView(const std::string& key) const;
    std::map<std::string, std::string> residentThreadRowTexts() const;
    // A row's text as its view shows it, rendered from the layout when it has no view.
    std::string threadRowRenderedText(int row, const TypoSpec* typo = nullptr) const;
    std::size_t threadRowLength(int row) const;
    std::int64_t threadCharIndex(int row, platform::Point docPoint) const;
    void applyThreadSelection(SelectionAnchor anchor, SelectionAnchor lead);
    void threadDragTo(SelectionAnchor anchor, platform::Point docPoint);
    std::vector<RowSelection> frozenThreadSelection(std::vector<RowSelection> rows) const;
    void freezeLiveRows(std::vector<RowSelection>& rows) const;
    void paintThreadSelection();
    void clearThreadSelection();
    void cancelThreadDrag();
    bool hasSelectionAnchor() const override { return thread_.selectionAnchor.has_value(); }
    bool threadSelectionEmpty() const override { return thread_.threadSelection.empty(); }
    bool trackThreadDrag(FirstMouseTextView& view, const platform::Event& event, bool extending) override;
    void labelClicked(const platform::Event& event) override;
    int historyRowCount() const override;
    const platform::View* notifContextScrollView() const override { return reader_.notifContextScroll.get(); }
    platform::Color selectableTextInk() const override;

    // Copying: the reply by the chip, a thread selection by Command-C (SurfaceCopy).
    static constexpr const char* copyEventName = "copyReply";
    static constexpr std::size_t copyRowsMax = 4'000;
    static constexpr double copiedFlashSec = 1.2;
    static constexpr double copyChipFadeSec = 0.12;
    static platform::Json copyEventPayload(const std::string& text, const std::string& source);
    static std::string multiRowCopyText(const std::vector<std::string>& parts);
    static std::vector<RowSelection> copyRowsWithinCap(const std::vector<RowSelection>& rows);
    static std::string renderedCopyText(const platform::TextView& view);
    std::optional<platform::Rect> copyChipHoverZone() const;
    void flashCopied();
    // Puts plain text on the pasteboard; false when it did not take it.
    static bool putOnPasteboard(platform::Pasteboard& pasteboard, const std::string& text);

    // The control rebuild, its builders and key table, the copy chip and keycap,
    // the notification row texts, press answers and outgoing clicks.
    // What the last rebuild remembers for the next one, beside the views it
    // made (the reader group).
    struct Built {
        std::set<std::string> chipsPopped;
        bool copyChipShown = false;
        std::optional<platform::RunLoop::TimerId> copyResetWork;
        // The turns the reply and thread scroll views were built for: a rebuild
        // within the same turn carries their position and edge rules over.
        std::string replyScrollTurn;
        std::string threadScrollTurn;
        std::vector<std::string> notifContextBuiltItems;
    };
    // How a press answer repaints when it is made.
    struct PressPaint {
        enum class Kind { snapshot, rebuild, relayout, inPlace };
        Kind kind = Kind::inPlace;
        SurfaceState state = SurfaceState::dormant;
        platform::Json payload;
        static PressPaint snapshot(SurfaceState state, platform::Json payload) {
            return {Kind::snapshot, state, std::move(payload)};
        }
        static PressPaint rebuild() { return {Kind::rebuild, SurfaceState::dormant, {}}; }
        static PressPaint relayout() { return {Kind::relayout, SurfaceState::dormant, {}}; }
        static PressPaint inPlace() { return {Kind::inPlace, SurfaceState::dormant, {}}; }
    };
    struct Nudge {
        double dw = 0;
        double dh = 0;
    };
    using EdgeLevels = std::map<EdgeRuleView::Edge, double>;

    static constexpr double pressAnswerTimeout = 2.5;
    static constexpr double pressSpentCardAlpha = 0.45;
    static constexpr int notifLeadMinChars = 8;
    static constexpr double notifLeadMaxFrac = 0.72;
    static constexpr double notifRestInk = 0.78;
    static constexpr const char* chipArrivalKey = "chipArrive";
    static constexpr double caretGutter = 12;
    static constexpr std::size_t chipsShownMax = 6;

    // Clicks and typed events, stamped with the gate's epoch and turn id.
    void emitEvent(const std::string& target, const platform::Json& extra = platform::Json::object());
    // The one stamping of both: the gate's epoch and turn id, then the event's own keys over them.
    void emitStamped(platform::Json event, const platform::Json& extra);
    bool performAction(std::string_view selector, platform::View& sender) override;
    bool fadeReducedMotion() const override { return tokens_.reducedMotion; }
    void runFadeClock() override;
    // The levels of the rules watching a scroll view, by edge, for the rules
    // that replace them: a hidden rule stands at 0, the first rule of an edge counts.
    static EdgeLevels levelsOf(const std::vector<EdgeRuleView*>& rules, const platform::ScrollView* scroll);

    // The tap handlers: each sends its click.
    void restHideTapped();
    void cancelTapped();
    void confirmTapped();
    void retryTapped();
    void openSettingsTapped();
    void dropTypeTapped();
    void dropRecordTapped();
    void dropDismissTapped();
    void sendTapped();
    void editTapped();
    void sliverTapped();
    void clearAllTapped();
    void notifTapped();
    void notifLinkTapped();
    void notifCloseTapped();
    void notifItemTapped(platform::View& sender);
    void notifDismissTapped(platform::View& sender);
    void threadJoinTapped(platform::View& sender);
    void copyTapped();
    // The routines taps that differ only in target, kind and state share.
    void answerSnapshotTap(const std::string& target, PressAnswer::Kind kind, SurfaceState state);
    void answerCardTap(const std::string& target);
    void answerRelayoutTap(const std::string& target, PressAnswer::Kind kind);

    // Press answers.
    // Each takes the payload to fold into by value: pass a copy only where the
    // original must stay as it is.
    static platform::Json pressPayloadStep(platform::Json payload, const PressAnswer& answer);
    static platform::Json pressPayload(platform::Json payload, const std::vector<PressAnswer>& answers);
    static platform::Json withLocalQueued(platform::Json payload, const std::vector<std::pair<std::string, std::string>>& lines);
    platform::Json pressedPayload(platform::Json payload) const;
    void answerPress(PressAnswer::Kind kind, int index, const std::string& rowKey, const PressPaint& paint,
                     std::optional<Nudge> nudge, bool restorable, const std::string& submittedText = {},
                     const std::string& submittedId = {});
    bool pressAnswered(PressAnswer::Kind kind, int index, const std::string& rowKey) const;
    bool pressSpentCard() const;
    void springNudge(double dw, double dh);
    static Shape nudgedTarget(const Shape& target, double dw, double dh);
    static void releaseLatchedPresses(platform::View& view);

    // Notification rows: stable keys, the lead phrase and the relative time.
    static std::string notifRowKey(const platform::Json& item, int occurrence);
    static std::vector<std::string> notifRowKeys(const platform::Json& items);
    // The first of `items` whose row key is `key`, found without making every key.
    static std::optional<std::size_t> notifRowIndex(const platform::Json& items, std::string_view key);
    static std::optional<std::size_t> notifLeadEnd(const std::string& text);
    static platform::AttributedString notifRowAttributed(const std::string& text, const platform::Font& lead,
                                                         const platform::Font& rest, const platform::Color& ink);
    // "at" as shown: text as it is, seconds or milliseconds since 1970 relative to `now`.
    static std::string relativeTime(const platform::Json* at, double now);
    std::string relativeTime(const platform::Json* at) const;
    std::string notifRowKeyAt(int index) const;
    // The payload's "card" as the notification card's clicks carry it.
    platform::Json cardStamp() const;

    // The copy chip, the escape keycap, chip arrival and the invite caret.
    void addCopyChip(const std::map<std::string, platform::Rect>& controls);
    void addEscKeycap(const std::map<std::string, platform::Rect>& controls, int mode);
    static platform::Animation chipArrival();
    void syncInviteCaret();
    static platform::Rect inviteCaretDirtyRect(const platform::Rect& r);

    const Built& built() const { return built_; }

    // The shape spring.
    void startSpring();
    void stopSpringDriver();
    void tickSpring();
    void stepSpring(double dt);
    void settleSpring(int maxFrames);
    void pushShape();
    void positionFace();
    void finishAtRest();
    void emitSettledIfNeeded();
    void jumpToTarget();
    void applyContentClip();
    static double contentClipHeight(double springBarH, double viewH);
    bool springRunning() const { return springDriver_.running(); }

    // Rides, arrivals, departures, queued ink and edge rules: the spring steps them.
    using Controls = std::map<std::string, platform::Rect>;
    double rideOffset(const std::string& key) const;
    void kickRides(const Controls& from, const Controls& to, bool composeResize, bool carry);
    void kickCarriedRow(const Controls& from, const Controls& to);
    void kickIslandRides(const Controls& from, const Controls& to);
    void clearRides();
    bool stepRides(double dt);
    void applyRide();
    // Pinned rests, document rows and the lifted bubbles.
    static std::string rideKey(const platform::Rect& rect, const Controls& controls);
    void capturePinnedRest();
    RideDown setRideDown();
    void pickRideUp(const RideDown& snapshot, const Controls& shown);
    std::map<std::string, DocKick> docRowsOnGlass() const;
    void kickDocRides();
    void syncLift();
    // Arrivals, departures and queued ink.
    double arrivalAlpha(const std::string& key) const;
    bool arrivalUncovered(const std::string& key) const;
    void releaseArrivalFades();
    void noteFoldDepartures(const Controls& shown, const std::vector<std::string>& shownIds,
                            const std::vector<std::string>& builtIds, const platform::Json& payload);
    template <class T>
    static std::map<std::string, T> requeue(const std::map<std::string, T>& dict, const std::vector<std::string>& from,
                                            const std::vector<std::string>& to);
    void followQueuedLines(const std::vector<std::string>& from, const std::vector<std::string>& to);
    static std::vector<std::string> drawnQueuedIds(const platform::Json& payload, const Controls& controls);
    struct InkPlan {
        std::map<std::string, bool> seen;
        std::map<std::string, QueuedInkFade> fades;
    };
    static InkPlan queuedInkPlan(const std::map<std::string, bool>& seen, const std::map<std::string, QueuedInkFade>& fades,
                                 const std::vector<QueuedLine>& lines, bool animate);
    void noteQueuedInk(const std::vector<QueuedLine>& lines);
    bool stepQueuedInk(double dt);
    void landQueuedInk();
    // The reply reader's place, its clip rules and the views pinned below it.
    static bool readerAtBottom(double y, double docH, double viewH);
    static double readerOrigin(const ReaderPlace& place, double docH, double viewH);
    std::optional<double> replyReaderViewH() const;
    void layoutReplyDocument();
    void snapReplyClipOrigin();
    void syncReplyClipRules(const platform::Rect& frame, bool needed);
    // Every edge rule among the content's subviews, in subview order.
    std::vector<EdgeRuleView*> edgeRules() const;
    bool stepEdgeRules(double dt);
    void landEdgeRules();
    void shiftPinnedBelowReply(double maxY);
    void syncNotifContextAfterReplyDelta();
    std::optional<ReaderMetrics> replyRestMetrics();
    std::optional<ReaderPlace> replyReaderPlace();
    void placeReplyReader(const ReaderPlace& place);
    // Streamed reply text laid out again in place, without a rebuild.
    void layOutReplyInPlace();

    // The working-line patch and its cross-fade.
    static bool wireEqual(const platform::Json* a, const platform::Json* b);
    static bool workingLineOnlyChange(const platform::Json& from, const platform::Json& to);
    static WorkingLinePatch workingLinePatchPlan(const Layout& from, const Layout& to, SurfaceState state);
    static bool paintedOnTheIsland(const std::string& key);
    void relabelWorkingLine();
    void dirtyWorkingLine();
    bool stepWorkingLineSwap(double dt);
    void workingSwapTick();
    bool workingSwapLive() const { return workingSwapDriver_.running(); }
    std::map<std::string, double> workingLineInk() const;
    bool springLive() const { return springDriver_.running(); }
    void syncWhisperChips();

    // The logo, pulse and working-line drivers.
    void syncPulseTimer();
    void syncLogoDriver();
    void stopLogoDriver();
    void landWorkingLineSwap();
    void logoLinkTick();
    void pulseTick();
    void repaintLogos();
    bool logoShouldAnimate() const;
    std::vector<platform::Rect> logoRects() const;
    bool threadLogoVisible() const;
    std::optional<platform::Rect> companionFirstRunLogoRect() const;
    bool pendingGlyphUp() const;
    bool logoRunning() const { return logoDriver_.running(); }
    bool pulseRunning() const { return pulseTimer_.running(); }
    // The logo time of every surface in the process, in seconds: it only grows,
    // so a restarted logo goes on where it stopped.
    static double logoElapsed;

    // The companion sync and clock.
    void syncCompanion();
    void syncCompanionClock();
    void stopCompanionClock();
    void companionTick();
    // One companion step of `dt` seconds; whether anything still moves.
    bool stepCompanionClock(double dt, double now);
    bool companionMoving() const;
    void buildCompanionLiveField(const platform::Rect& rect);
    void dropCompanionLiveField();
    void settleCompanionForLab();
    bool hasSpringClock() const;
    bool companionClockRunning() const { return companionTimer_.running(); }
    const KeyGrabField* cmpLiveField() const { return cmpLiveField_.get(); }

    // Lab hooks: work deferred to the next run-loop turn, held while a film rolls.
    void onNextRunLoopTurn(std::function<void()> action);
    void rollFilm(bool rolls);
    void drainFilmTurn();
    bool hasNextRunLoopTurn() const;

    // Press answers and locally queued submits.
    void clearPressAnswer(bool restore);
    void acknowledgeQueuedSubmitId(const std::string& clientId);
    void acknowledgeQueuedSubmits(const platform::Json& viewPayload);
    void reconcileLocalQueued(const platform::Json& viewPayload);
    void noteLocalQueuedAnswered(const std::string& clientId);
    void dropLocalQueued(const std::string& id, bool repaint);
    void clearLocalQueued();
    bool paintQueuedSubmitLocally(const std::string& id, const std::string& text);
    static bool localQueuedSurvives(const std::string& id, bool answered, const std::set<std::string>& pushedIds);
    static constexpr double localQueuedLife = 2.5;

    // Compose field, dictation and drafts.
    void captureCompose();
    void publishComposeDraftIfChanged(bool force);
    bool restorePersistedComposeDraft(const std::string& sessionId, const std::string& text, std::int64_t epoch);
    bool applyComposePrefill(const std::string& text, const std::optional<std::string>& restoredSubmissionId);
    void applyComposeDictation(const std::string& phase, const std::string& captureId, const std::optional<std::string>& reason);
    void applyComposeLevel(double level, const std::string& captureId);
    bool applyComposeInsert(const std::string& text, const std::string& captureId, const std::string& sessionId);
    // Dictation (SurfaceDictation, SurfaceDictationWords): the mic press, the
    // host's phases, levels and words, and the inputs that stop or cancel a capture.
    void micPressed();
    // {"t":"composeMic"} with the op and the current capture id.
    void emitComposeMic(const std::string& op);
    void armDictationSafety(const std::string& captureId);
    bool insertDictated(ComposeTextView& view, const std::string& text);
    // The words of a capture go into the field on screen; the capture is over,
    // and a Return pressed during it submits the field now.
    void landDictated(ComposeTextView& field, const std::string& text, const std::string& captureId);
    void noteLanded(const std::string& captureId);
    // The application or the window let go of the keys.
    void dictationFocusLeft();
    // A restored draft names another compose session: whatever was being dictated is dropped.
    void dictationAccountChanged();
    void resetRowDictationForLab();
    static std::optional<std::pair<std::string, std::string>> dictationWhisper(const std::string& reason);
    static std::string joinDictated(std::string_view before, std::string_view words, std::string_view after);
    // Where the dictation anchor stands after an edit of `edit` that inserted `inserted` units.
    static platform::TextRange shiftDictationAnchor(platform::TextRange anchor, platform::TextRange edit, std::size_t inserted);
    static bool isDictationPhase(const std::string& phase);
    static constexpr double dictationSafetySec = 4;
    static constexpr std::size_t landedCapturesKept = 8;
    void showWhisper(WhisperKind kind, const std::string& text);
    void resetDraftEdit();
    void exitDraftEditIfNeeded();

    // What the host hears of the compose field, and the drafts it keeps for it
    // (SurfaceComposeHold, SurfaceComposeDraft, SurfaceFieldCommands; the live line is SurfaceLiveTyped's).
    static constexpr double composeHoldTimeoutSec = 600;
    static bool composeHolds(bool focused, bool hasText);
    static platform::Json composeStatePayload(bool focused, bool hasText);
    static bool composeHoldTimeoutArms(bool holds, bool focused, bool autoFocusedUntouched);
    void releaseComposeHold();
    static platform::Json composeDraftChangedPayload(const std::string& sessionId, const std::string& text, std::int64_t epoch);
    // The epoch a draft is published under: the larger of the last restore's and the gate's.
    std::optional<std::int64_t> composeDraftEpoch() const;
    void updateComposeDraftFromUser(const std::string& text, bool explicitClear);
    static bool composePrefillAccepted(const std::string& current, const std::string& incoming);
    // The draft into the field with the caret at its end, as a restore or a prefill leaves it.
    void showComposeDraftInField();
    void settleFocusAfterSubmit(bool keep);
    static bool pasteArmEligible(SurfaceState state, bool visible, bool hasCompose, bool alreadyFocused, bool editingDraft);
    bool controlTextViewDoCommand(platform::TextField& control, platform::TextView& textView, std::string_view selector) override;
    // The companion live call's typed line goes out as "liveTyped".
    void companionLiveFieldSubmitted();
    // Asks for a line count check on the next turn (the normal run, or while a film rolls).
    void syncComposeRows();
    // Lays the row out again for the current line count.
    void resizeComposeRow();

    // The compose field's edits, submit, escape and paste (ComposeTextView,
    // SurfaceComposeEdits, SurfaceComposeSubmit): what an edit records, the row
    // dictation it reads, and the count and id of the last queued submit.
    struct PendingDictation {
        std::string text;
        std::string captureId;
        std::string sessionId;
    };
    struct ComposeEditing {
        // The selection as last captured, clamped to the text.
        platform::TextRange composeSel;
        // Focused for the user and not yet touched; any edit clears it.
        bool composeAutoFocusedUntouched = false;
        // Media time of the last "typing"; one clock with the draft editor.
        double lastTypingEmit = -1e9;
        // While the surface itself inserts dictated words: no anchor moves, no typing over.
        bool applyingDictation = false;
        std::optional<platform::TextRange> dictationAnchor;
        std::optional<PendingDictation> pendingDictationInsert;
        std::optional<double> placeholderReturnAt;
        std::string rowDictation = "idle";
        std::string dictationCaptureId;
        bool dictationSendOnLand = false;
        // The host has sent a phase since the mic started the current capture.
        bool dictationAnswered = false;
        std::optional<platform::RunLoop::TimerId> dictationSafety;
        std::int64_t micCaptureSeq = 0;
        std::vector<std::string> landedCaptureIds;
        std::vector<std::string> retiredCaptureIds;
        std::int64_t queuedSubmitSeq = 0;
        std::string lastQueuedSubmitId;
    };
    static constexpr std::size_t retiredCapturesKept = 8;
    static constexpr std::size_t droppedPathsMax = 6;
    const ComposeEditing& composeEditing() const { return composeEditing_; }
    ComposeTextView* composeField() const;
    void composeTextChanged(ComposeTextView& view);
    void noteComposeEdit(platform::TextRange range, std::size_t inserted);
    void composeCapRefused();
    void syncPlaceholder(ComposeTextView& view);
    void composeFocusLanded(ComposeTextView& view);
    // The field gave up first responder: the invite caret goes on the next turn.
    void composeFieldResigned(ComposeTextView& view);
    bool dictationEscapes();
    void composeEscaped();
    // Seams the compose row, recovery, dictation, compose state and paste spool fill in.
    void clearCompose();
    bool performComposeRowSync();
    void applyPlaceholderReturn(KeyGrabField& placeholder);
    void pushComposeRecovery(const std::string& text, const std::string& queuedSubmitId);
    void armQueuedSubmitRecovery(const std::string& id, const std::string& text, std::int64_t submittedAt);
    // The rest of the compose recovery and the watch over queued submits (SurfaceComposeRecovery).
    static constexpr double queuedSubmitAckTimeout = 2.5;
    void replaceComposeRecovery(const std::string& text, const std::string& queuedSubmitId);
    void clearComposeRecovery();
    void recoverQueuedSubmit(const std::string& text, const std::string& submittedId, std::int64_t submittedAt);
    static std::string nextQueuedSubmitId();
    void expireQueuedSubmitRecovery(const std::string& id);
    void acknowledgeQueuedSubmitIds(const std::set<std::string>& ids);
    void removeQueuedSubmitRecovery(const std::string& id);
    void clearPendingQueuedSubmits();
    static bool composeRecoverEligible(SurfaceState state, bool visible, bool hasCompose, bool draftEmpty, bool hasStash,
                                       bool editingDraft);
    void armComposeHoldTimeout();
    void setRowDictation(const std::string& phase);
    void retireCapture(const std::string& captureId);
    bool dictationEnterTakes();
    void dictationTypedOver();
    void applyPendingDictationInsert();
    bool hasSpoolableImageFlavor(const platform::Pasteboard& pasteboard) const;
    std::optional<std::string> writePastedImage(platform::Pasteboard& pasteboard);
    static std::vector<std::string> droppedPaths(const std::vector<std::string>& urls);
    void emitFileDrop(const std::vector<std::string>& paths);

    // The compose row (SurfaceComposeRow, SurfaceComposeRows): its geometry,
    // the builder's pieces, the placeholder's return and the line count.
    struct ComposeRowGeometry {
        int typeStyle = 21;
        platform::Font entryFont = platform::Font::system(13);
        double ownLine = 0;
        platform::Rect box;
    };
    static constexpr double placeholderHoldSec = 0.12;
    static constexpr double placeholderFadeSec = 0.12;
    static constexpr const char* placeholderReturnKey = "placeholderReturn";
    static int entryStyle(const platform::Json& payload);
    ComposeRowGeometry composeRowGeometry(const platform::Rect& slot, const platform::Json& payload,
                                          const platform::Font& userFont) const;
    platform::Color composeFieldFill(bool focused) const;
    static platform::Rect sendDotFrame(const platform::Rect& slot);
    static std::pair<std::string, std::string> micA11y(const std::string& phase);
    static double placeholderReturnAlpha(std::optional<double> sinceEmptied);
    static int composeRowsFor(double usedHeight, double lineHeight);
    void addComposeMic(const platform::Rect& rect);
    void syncDictationPlaceholder();
    void addComposePlaceholder(ComposeTextView& view, double ownLine);
    FirstMouseButton* composeSendDisc() const;
    FirstMouseButton* composeMicButton() const;
    static void reframeComposeScroll(platform::TextView& view, platform::ScrollView& scroll, const platform::Rect& rect);
    // The common look every style starts from and the lab looks "_type" picks
    // (SurfaceComposeLabStyles); the send button's corner radius per style.
    void styleComposeCommon(ComposeTextView& view) const;
    static void clearComposeScrollLook(platform::ScrollView& scroll);
    void styleLabComposeRow(ComposeTextView& view, platform::ScrollView& scroll, const ComposeRowGeometry& g,
                            const platform::Rect& slot, const platform::Json& payload);
    static double composeSendRadius(int style, double height);
    // The in-place move of the compose cluster alone, and keeping the caret in view.
    bool reframeComposeCluster(const Layout& before);
    static bool onlyTheComposeClusterMoved(const Layout& from, const Layout& to);
    void revealComposeCaret();
    // Scrolls the field's clip just far enough to show the caret.
    static void scrollComposeCaretIntoView(ComposeTextView& field);
    static constexpr int whisperAnnouncePriority = 90;

    // The mic glyph (SurfaceMicGlyph): its drawing per dictation phase, its ink
    // fading between a quiet and a full value, the breath while words are being
    // recognised, and the clock that redraws it only while something moves.
    enum class MicGlyph { mic, bars, flatBars, retry, slash };
    static constexpr double micInkFade = 0.12;
    static constexpr double micBreathAfter = 0.6;
    static constexpr double micBreathPeriod = 1.8;
    static constexpr double micBreathPeak = 0.92;
    static constexpr double micQuietInk = 0.45;
    static MicGlyph micGlyph(const std::string& phase);
    static double micRestInk(const std::string& phase);
    static double micBreathInk(double since, bool reducedMotion);
    double micNow() const;
    double micInk() const;
    void paintMic(platform::GraphicsContext& context, const platform::Rect& rect);
    MicGlyphView* micGlyphView() const;
    void syncMicClock();
    void stepMicClock(double dt);
    // The lab's own mic time: set, it stands for the media time and no clock runs.
    void setMicClockOverride(std::optional<double> time);
    // What a view painted by the surface holds it by.
    std::weak_ptr<Surface*> weakSelf() const { return self_; }

    // Whisper chips (SurfaceWhispers): one chip a kind, kept for reuse; a hide
    // acts only for the newest showing of its kind.
    struct Whispers {
        std::shared_ptr<WhisperChipView> composeChip;
        std::shared_ptr<WhisperChipView> draftChip;
        std::string composeText;
        std::string draftText;
        std::optional<platform::RunLoop::TimerId> composeHide;
        std::optional<platform::RunLoop::TimerId> draftHide;
        std::map<WhisperKind, std::int64_t> generations;
    };
    static constexpr double composeWhisperSec = 2.4;
    static constexpr double whisperFadeSec = 0.12;
    const Whispers& whispers() const { return whispers_; }
    const std::string& whisperText(WhisperKind kind) const;
    void hideWhisper(WhisperKind kind, std::int64_t generation);
    void placeWhisperChip(const std::shared_ptr<WhisperChipView>& chip, const std::string& text,
                          std::optional<platform::Rect> row, std::optional<platform::Rect> slot, platform::View* editor);
    static platform::Rect whisperChipFrame(std::optional<platform::Rect> slot, const platform::Rect& row, platform::Size size);
    void fadeWhisper(WhisperChipView& chip, double alpha, std::function<void()> then);

    // The input code's part of applying a snapshot.
    void applyLabDictation(const platform::Json& payload);
    void syncRestEscapeMonitor();
    void syncComposePayload();
    bool composeHasMarkedText() const;
    bool hasComposeView() const;
    static bool draftOpensEditable(const platform::Json& payload);
    std::optional<SelectionMemo> captureSelection();
    bool restoreSelection(const SelectionMemo& memo);
    static SelectionMemo shiftedMemo(const SelectionMemo& memo, std::int64_t rows);
    // The window row of the first history row a memo names, its own key first.
    static std::optional<long long> memoHistoryRow(const SelectionMemo& memo);
    bool draftEditFocused() const;
    void emitComposeState();
    void dictationRowLeft();
    void applyDropTargetBar();
    void focusComposeSoon();
    void beginWorkingLineSwap(const std::string& oldLine, std::optional<platform::Rect> oldRect,
                              std::optional<platform::Rect> oldMark);
    // Whether a payload that differs from the stored one only writes in the
    // reactions the surface already knows.
    bool carriesOnlyKnownReactions(const platform::Json& candidate);

    // Focus, hover, cursor and scrolling.
    void setComposeFocused(bool focused);
    void syncComposeFieldFill(bool animated);
    void syncCursor() override;
    void reportClickAway();
    bool paintedAt(platform::Point point) const;
    void appResignedActive();
    void endKeyIfNeeded();
    // The window's notices (SurfaceWindowEvents).
    void windowDidResignKey(platform::Window& window) override;
    void windowDidChangeOcclusionState(platform::Window& window) override;
    void controlTextDidEndEditing(platform::TextField& field) override;
    void restoreStalledContentAlpha();
    // Focus left the window while a draft may be edited: report it, close a draft
    // that can no longer be edited, give up the key.
    void draftFocusLeft();
    void emitPanelHoverLeaveIfNeeded();
    void syncScrolledPayload();
    void resetScrollAdvisory();

    // Pointer, hover, click-away, scrolling and the drop bar (SurfacePointer,
    // SurfacePointerRules). A press on the resting notch or the hint, while tracked:
    struct NotchPress {
        platform::Point downView;
        platform::Point downScreen;
        int clickCount = 1;
        bool dragging = false;
        bool cancelled = false;
        double lastEmit = 0;
        bool pendingFlush = false;
        double startedAt = 0;
    };
    struct PointerTrack {
        bool panelHoverOver = false;
        bool panelHoverActive = false;
        platform::Point lastPointerPos{-1e9, -1e9};
        double lastPointerMovedAt = -1e9;
        std::optional<NotchPress> notchPress;
        std::vector<platform::EventMonitors::Token> notchPressMonitors;
        std::optional<platform::EventMonitors::Token> restEscapeMonitor;
        std::optional<platform::RunLoop::TimerId> fastCursorPollTimer;
        // What the last poll tick that looked saw: the screen pointer and the buttons.
        std::optional<platform::Point> fastPollLastLocation;
        unsigned fastPollLastButtons = 0;
    };
    static constexpr int escapeKeyCode = 53;
    static constexpr double pointerStillWindow = 3;
    static constexpr double typingThrottle = 1;
    static constexpr double fastCursorPollSec = 1.0 / 30;
    static constexpr double fastCursorPollToleranceSec = 0.01;
    static constexpr double fastPollReachPt = 120;
    static constexpr double scrollEnterRun = 24;
    static constexpr double scrollExitRun = 32;
    static constexpr double scrollEmitThrottle = 0.4;
    static constexpr double threadTopSlack = 1;
    // A spring that has not stepped for this long stalled while the window was hidden.
    static constexpr double stalledSpringSec = 0.34;
    static constexpr std::size_t maxReplyChars = 20'000;
    static constexpr std::size_t draftEditCharCap = 20'000;

    static bool isHoverDrivenState(SurfaceState state);
    static bool hoverReveals(SurfaceState state, bool restHidden);
    static bool companionHoverReveals(std::optional<CompanionDrawn> drawn, bool restHidden);
    static platform::Rect hoverRegion(SurfaceState state, const platform::Rect& bar, const platform::Rect& notch);
    static bool hintPressIsTalk(double x, std::optional<platform::Rect> close);
    static bool restEscapeHides(SurfaceState state, int keyCode, bool pointerOn);
    static bool isOpenPanelState(SurfaceState state);
    static bool panelHoverOver(SurfaceState state, bool painted);
    static bool pointerRecentlyMoved(double now, double lastMoved);
    static bool panelHoverActive(SurfaceState state, bool painted, bool pointerActive);
    static std::optional<std::pair<bool, bool>> panelHoverEmission(bool trackedOver, bool trackedActive, SurfaceState state,
                                                                   bool painted, bool pointerActive);
    static bool clickAwayFires(SurfaceState state, bool painted, bool insideShape);
    static bool editEndedFires(bool editingDraft, bool allowKey);
    static bool typingAllowed(double now, double last);
    static bool wantsInteractive(bool painted, bool pressHeld, bool dropActive, bool mouseDown, bool inNotchFootprint);
    static bool samplesCursorFast(bool interactive, bool composeLive, bool draftEditLive, bool editorHasKey);
    static bool fastPollReaches(platform::Point point, const platform::Rect& shape);
    static bool scrollGestureEligible(SurfaceState state, int historyRows, bool painted);
    static double scrollAccumulate(double run, double delta);
    static std::optional<bool> scrollFlip(SurfaceState state, int historyRows, bool painted, bool scrolledBack, double run);
    static bool scrollSurvivesSnapshot(bool turnChanged, SurfaceState newState, int historyRows);

    bool beginNotchPress(platform::Point point, int clickCount) override;
    void viewClicked(platform::Point point, int clickCount) override;
    bool companionContextMenu(platform::Point point) override;
    void handleScroll(const platform::Event& event) override;
    void beginWindowPress(platform::Point point);
    // Whether the press under way began on the painted shape, so it may hold the stage.
    bool pressInWindow() const { return pressInWindow_; }

    // The tracked notch press and its drag (SurfaceNotchPress).
    static constexpr double notchDragThreshold = 6;
    static constexpr double notchDragInterval = 1.0 / 60;
    static constexpr double pressWatchdogGrace = 0.5;
    static bool pressCanPeel(SurfaceState state, bool islandRestVisible, bool onTalk, int clickCount);
    static bool pressBecameDrag(double dx, double dy);
    static bool pressEndClicks(bool released, bool dragging, bool cancelled);
    static bool pressWatchdogFires(bool buttonUp, double sinceStart);
    static platform::Point topLeftScreenPoint(platform::Point point, double primaryHeight);
    // A bottom-left screen point as events carry it: top-left points of the primary screen, to one decimal.
    platform::Json screenXY(platform::Point bottomLeft) const;
    void emitNotchDrag(const std::string& type, platform::Point bottomLeft);
    void notchPressDragged();
    // Ends the tracked press: a click only when released in place, "notchDragEnd" after a drag.
    void endNotchPress(bool released = true);
    void cancelNotchPress();
    // The global pointer as events carry it: top-left screen points to one decimal.
    platform::Json pointerEventXY() const;
    // The pointer in the notch view's coordinates, and the drawn press's blocking.
    platform::Point pointerInView() const;
    const PointerTrack& pointerTrack() const { return pointerTrack_; }
    // Seams the press monitors, the fast poll, the companion targets and the
    // thread scroll fill in.
    void installNotchPressMonitors();
    void removeNotchPressMonitors();
    void syncFastCursorPoll(bool on);
    // One tick of the fast pointer poll: syncs only when something near the shape may have changed.
    void fastCursorTick();
    std::optional<std::string> companionTarget(platform::Point point) const;
    bool companionClicked(platform::Point point);
    static std::optional<std::string> companionPressKey(const std::map<std::string, platform::Rect>& controls,
                                                        platform::Point point);
    void flashCompanionPress(const std::string& key);
    void setThreadOpen(bool open);
    void emitScrollState(bool force);
    void noteThreadScrolled();
    // How far the thread's clip stands above the document's end; none without a thread.
    std::optional<double> threadDistanceFromBottom() const;
    bool threadAtTop() const;
    void syncCopyChip(platform::Point point, bool painted);
    // A draft editor exists and holds more than its prefill.
    bool draftEditorChanged() const;

    // A submit queued while a turn was busy, watched until the host acknowledges it.
    struct PendingQueuedSubmit {
        std::string id;
        std::string text;
        // The recovery's serial when the line was submitted.
        std::int64_t recoverySerial = 0;
        std::optional<platform::RunLoop::TimerId> work;
    };
    // Key focus and the window's key equivalents (SurfaceKeys).
    struct KeyFocus {
        bool draftEditFocused = false;
        // Text kept to bring back into an empty compose field with Command-Z
        // (SurfaceComposeRecovery): the newest, then older ones, oldest first.
        std::string composeRecovery;
        std::string composeRecoveryQueuedSubmitId;
        std::vector<ComposeRecoveryEntry> composeRecoveryBacklog;
        std::int64_t composeRecoverySerial = 0;
        std::vector<PendingQueuedSubmit> pendingQueuedSubmits;
    };
    void beginKey(platform::View& view) override;
    bool companionModeKey(int n) override;
    bool restoreComposeFromRecovery(std::optional<bool> visibleOverride) override;
    bool commandReturnSubmit() override;
    bool armComposeForPaste(platform::Pasteboard& pasteboard, std::optional<bool> visibleOverride) override;
    bool selectWholeThread() override;
    bool copyThreadSelection() override;
    // Visible for the recovery and the paste arming: the override, else shown.
    bool composeVisible(std::optional<bool> visibleOverride) const;
    const KeyFocus& keyFocus() const { return keyFocus_; }

    // The end of key focus, the two editors across rebuilds, the draft editor
    // and card, and symbol painting (SurfaceKeyFocus, SurfaceDraftEditor,
    // SurfaceDraftCard, SurfaceSymbols).
    struct Editors {
        // The turn the compose row was built for (the row builder sets it).
        std::string composeBuiltTurn;
        // The draft editor, the draft it was built for and its state as last captured.
        std::shared_ptr<DraftEditTextView> editField;
        std::string draftEditBuiltKey;
        std::optional<std::string> draftEditText;
        platform::TextRange draftEditSel;
        // The draft the local edit belongs to, and the dirtiness last told the host.
        std::string draftEditKey;
        std::optional<bool> lastDraftEditDirty;
        // The compose row's mic glyph.
        std::vector<double> micLevels;
        double micInkFrom = 0.45;
        double micInkTo = 0.45;
        double micInkAt = -1;
        double micTranscribingAt = -1;
        std::optional<platform::RunLoop::TimerId> micClockTimer;
        // A lab clock that stands for the media time while set.
        std::optional<double> micClockOverride;
    };
    static constexpr std::array<const char*, 7> dictationPhases{"idle",   "opening", "listening", "transcribing",
                                                                "failed", "denied",  "off"};
    static constexpr std::size_t micLevelsKept = 8;
    const Editors& editors() const { return editors_; }
    void resetCompose();
    static bool errorCardKeepsRow(bool focused, bool hasText, bool composing);
    static bool focusRequestIsHeld(const platform::View* row, const platform::View* responder);
    // The one "typing" clock: at most one a second, in the normal run only.
    void emitTypingIfDue();
    // The draft editor's reports.
    void draftEditEscaped();
    void draftEditTextChanged(DraftEditTextView& view);
    static std::size_t draftEditCapRoom(std::size_t current, std::size_t replacing, std::size_t inserting);
    void draftEditCapRefused();
    void draftEditorBlurred();
    // The draft statics.
    static std::optional<std::string> draftBusyKind(const platform::Json& payload);
    static std::string draftEditKeyFor(const std::string& turnId, const platform::Json& payload);
    static std::string draftPrefill(const platform::Json& payload, const std::string& replyText);
    // Draft editing (SurfaceDraftEditing): the editor's opening and closing,
    // the local edit across rebuilds, and what the host hears of it.
    static constexpr const char* draftEditFocusEvent = "draftEditFocus";
    static constexpr const char* draftEditDirtyEvent = "draftEditDirty";
    static bool draftEditIsDirty(const std::optional<std::string>& text, const std::string& pushed, bool hasCard);
    static platform::Json draftEditFocusPayload(bool focused);
    static platform::Json draftEditDirtyPayload(bool dirty);
    bool draftCardPresent() const;
    void setDraftEditDirty(bool dirty);
    void emitDraftEditFocus();
    void emitEditEndedIfEditing();
    // A named system symbol, 14 pt, tinted and centred on `rect` at whole points.
    static void paintSymbol(platform::GraphicsContext& context, const std::string& name, const platform::Rect& rect,
                            const platform::Color& color);
    // The mic clock's tick, and the block its repeating timer runs.
    void micClockTick();
    std::function<void()> micClockTickBlock();
    // Seams the draft publication and the mic glyph fill in.
    void emitDraftEditDirty();
    bool micClockWanted() const;
    void dirtyMic();
    // Seams the compose row, the draft editor, the recovery and the thread
    // selection fill in.
    platform::View* composeView() const;
    platform::View* draftEditorView() const;
    void promoteNextComposeRecovery();
    bool editFieldSubmitted();
    void typeFieldSubmitted();
    void pasteIntoCompose(platform::View& composeView, platform::Pasteboard& pasteboard);
    void leaveThreadSelection(platform::View& focused);

    // The character caps of the compose field and the draft editor (SurfaceComposeCap),
    // counted in UTF-16 units as the text system counts length.
    static constexpr std::size_t composeCharCap = 4'000;
    static std::size_t capRoom(std::size_t current, std::size_t replacing, std::size_t inserting, std::size_t cap);
    static std::size_t composeCapRoom(std::size_t current, std::size_t replacing, std::size_t inserting);
    // The longest head of `replacement` of at most `room` UTF-16 units that
    // splits no composed character sequence.
    static std::string capCut(std::string_view replacement, std::size_t room);

    // Pasted images and dropped files (SurfacePasteSpool, SurfaceFileDrop). The
    // spool files live in the user's private folder of the temporary folder.
    struct SpoolFlavor {
        std::string_view type;
        std::string_view extension;
    };
    // Tried in this order; TIFF data are recoded as PNG.
    static const std::array<SpoolFlavor, 9> spoolableFlavors;
    static constexpr std::size_t maxPastedImageBytes = 33'554'432;
    static constexpr const char* spoolPrefix = "vesk-pasted-";
    static constexpr double spoolMaxAgeSec = 3600;
    static bool spoolIsStale(const std::string& name, double ageSec);
    // $TMPDIR when it names an absolute path, else "/tmp".
    static std::string temporaryFolder();
    // The private spool folder inside `temporary` ("vesk-spool-<uid>", made when
    // asked): only a real folder of this user with mode 0700 serves; anything
    // else gives none and one log line.
    static std::optional<std::string> spoolFolder(const std::string& temporary, bool create);
    // Deletes stale pasted images (spool files older than an hour) from the spool folder inside `dir`.
    static void sweepPastedSpool(double now, const std::string& dir);
    // Writes the first usable image flavour to a new spool file inside `temporary`; its path.
    static std::optional<std::string> spoolPastedImage(const platform::Pasteboard& pasteboard, const std::string& temporary,
                                                       double now);
    static bool restTakesDrops(bool restHidden, bool bodyOut);
    // A drag may land on the painted shape or within the notch's footprint.
    static bool dragRegionEligible(bool onPaintedShape, bool inNotchFootprint);
    bool dragEligible(const platform::DraggingInfo& info) const;
    void beginDropHover();
    void endDropHover();
    unsigned draggingEntered(const platform::DraggingInfo& info) override;
    unsigned draggingUpdated(const platform::DraggingInfo& info) override;
    void draggingExited(const platform::DraggingInfo& info) override;
    void draggingEnded(const platform::DraggingInfo& info) override;
    bool prepareForDragOperation(const platform::DraggingInfo& info) override;
    bool performDragOperation(const platform::DraggingInfo& info) override;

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
    const Receipts& receipts() const { return receipts_; }
    const Rides& rides() const { return rides_; }
    const Reader& reader() const { return reader_; }
    const NotchView& view() const { return *view_; }
    const NotchWindow& window() const { return *window_; }
    const MaterialView& materialView() const { return *materialView_; }
    const FlippedView& content() const { return *content_; }
    const Compose& compose() const { return compose_; }
    const History& history() const { return history_; }
    const Press& press() const { return press_; }
    const LocalQueue& localQueue() const { return localQueue_; }
    const Reactions& reactions() const { return reactions_; }
    const Clocks& clocks() const { return clocks_; }

private:
    // The offline modes set state directly where a film or a script needs it.
    friend class SurfaceLabAccess;

    void handleConfig(const platform::Json& message);
    // `taken`, when given, is the message's payload (an object) to take rather than copy.
    void handleView(const platform::Json& message, platform::Json* taken);
    void handleReplyDelta(const platform::Json& message);
    void handleWave(const platform::Json& message);
    void handleHistoryPage(const platform::Json& message);
    void handleShow();
    // Orders the window front without its occlusion notice, which the caller sends
    // once the shape stands where it shows.
    void orderFrontQuietly();
    void handleHide();
    bool composeEpochMatches(const platform::Json& message) const;
    void handleComposeDraftRestore(const platform::Json& message);
    void handleComposeDraftFlush(const platform::Json& message);
    void handleComposePrefill(const platform::Json& message);
    void handleCollapse();
    void handleEditCancel();
    void handleReaction(const platform::Json& message);
    void handleReactionReset();

    // Ends every ride, arrival, departure and queued-ink fade without moving a view.
    void endRideMotion();
    // A press on the notch is being tracked (the input code's).
    bool notchPressTracked() const { return pointerTrack_.notchPress.has_value(); }
    // The old drawn companion shape gives way to the new one, and the curve follows.
    void rebuildSpringCurve();
    void rebuildReceipt();
    void installMonitors();
    void copyTokensToView();
    // Calls `work` with the surface while it still exists.
    std::function<void()> weakly(std::function<void(Surface&)> work);

    platform::RunLoop& loop_;
    platform::Application& application_;
    // Callbacks hold this weakly and do nothing once the surface is gone.
    std::shared_ptr<Surface*> self_ = std::make_shared<Surface*>(this);

    // The window and its views, built once and never replaced.
    std::unique_ptr<NotchWindow> window_;
    std::shared_ptr<StageView> stage_;
    std::shared_ptr<MaterialView> materialView_;
    // The painted surface; every drawing value is pushed into its fields.
    std::shared_ptr<NotchView> view_;
    std::shared_ptr<FlippedView> content_;

    // Design, geometry and gate.
    Tokens tokens_;
    Geometry geo_ = Geometry::fallback();
    RenderGate gate_;

    Snapshot snapshot_;
    Presence presence_;
    PointerAndScroll pointer_;
    ShapeSpring spring_;
    FrameTimer springDriver_;
    Companion companion_;
    MenuBarReach menuBarReach_;
    Receipts receipts_;
    Assets assets_;
    Rides rides_;
    Reader reader_;
    // The working-line swap's driver and the media time of its last tick.
    FrameTimer workingSwapDriver_{loop_};
    double workingSwapLastTick_ = 0;
    Compose compose_;
    History history_;
    // The thread's selection and merge state, and the memo of the merge.
    Thread thread_;
    mutable MergeMemo mergeMemo_;
    NotifLists notifLists_;
    Press press_;
    LocalQueue localQueue_;
    mutable EffectivePayload effective_;
    Reactions reactions_;
    // The compose field's editing state.
    ComposeEditing composeEditing_;
    // The whisper chips (SurfaceWhispers).
    Whispers whispers_;

    // The logo, pulse and companion clocks; each holds the surface weakly.
    Clocks clocks_;
    FrameTimer logoDriver_;
    FrameTimer pulseTimer_;
    FrameTimer companionTimer_;
    std::shared_ptr<KeyGrabField> cmpLiveField_;

    // The rebuild's steps and builders (SurfaceControls, SurfaceKeyTable).
    friend class ControlBuilder;
    // What a rebuild carries over from the views it tears down, within one turn.
    struct Remembered {
        bool threadRemembered = false;
        std::optional<double> threadOffset;
        std::optional<EdgeLevels> threadLevels;
        std::optional<ReaderPlace> replyPlace;
        std::optional<EdgeLevels> replyLevels;
        std::vector<std::string> contextItems;
        std::optional<double> contextOffset;
        bool contextAppended = false;
    };
    Remembered rememberBeforeTearDown(const platform::Json& payload);
    // Sets the reaction rows from the payload's history window and its taken lines.
    void readReactionRows(const platform::Json& payload, const std::vector<platform::Json>& taken);
    void tearDownControls(const std::vector<platform::View*>& keep);
    void copyDrawingState(const platform::Json& payload);
    void buildStateControls(ControlBuilder& builder, const platform::Json& payload, const Remembered& remembered);
    void pinViewsAfterBuild();
    void spendNotifCard();
    void buildEscFooter(ControlBuilder& builder, const platform::Json& payload);
    void buildReceipt(ControlBuilder& builder, const platform::Json& payload);
    int escMode(const platform::Json& payload) const;
    // Seams the compose row, the draft editor, the reply reader, the thread and
    // the notification forms fill in.
    bool composeRowSurvives() const;
    platform::View* composeScrollView() const;
    platform::View* draftEditorScrollView() const;
    void captureDraftEdit();
    bool draftEditorSurvives() const;
    void restoreCompose();
    void restoreDraftEdit();
    void addComposeRow(const platform::Json& payload, const platform::Rect& rect);
    void buildReplyReader(ControlBuilder& builder, const platform::Json& payload, const Remembered& remembered);
    // The reading area's parts (SurfaceReplyReader).
    void buildThreadContainer(ControlBuilder& builder, const Remembered& remembered);
    void buildTranscript(ControlBuilder& builder, const platform::Json& payload, const TypoSpec& typo, int presence,
                         std::optional<int> bubShape);
    void buildReplyBody(ControlBuilder& builder, const TypoSpec& typo, const Remembered& remembered);
    void addPendingA11y(ControlBuilder& builder, const platform::Json& payload);
    void buildDraftCard(ControlBuilder& builder, const platform::Json& payload);
    void buildDraftPreview(ControlBuilder& builder, const std::string& text);
    void buildDraftEditor(ControlBuilder& builder, const platform::Json& payload, const platform::Rect& rect);
    void styleDraftEditor(DraftEditTextView& editor, const platform::Rect& rect, const ControlBuilder& builder);
    void buildNotifState(ControlBuilder& builder, const platform::Json& payload);
    void buildNotifContext(ControlBuilder& builder, const platform::Json& payload, const Remembered& remembered);
    // The notification forms the "notif" state builds besides the sliver.
    void buildNotifPanel(ControlBuilder& builder, const platform::Json& items);
    RowResidency::Views buildNotifPanelRow(ControlBuilder& builder, const platform::Json& items, std::size_t index);
    RowResidency::Views buildNotifContextRow(ControlBuilder& builder, std::size_t index);
    // Lets the list's scrolling bring its rows in.
    void watchNotifScroll(platform::ScrollView& scroll);
    void buildOpenedNotif(ControlBuilder& builder, const platform::Json& payload);
    Built built_;

    // What `start()` connects, so the surface can let go of it.
    std::vector<std::function<void()>> disconnects_;
    std::optional<platform::RunLoop::TimerId> cursorPollTimer_;
    // The last left press in the window hit the painted shape.
    bool pressInWindow_ = false;
    PointerTrack pointerTrack_;
    KeyFocus keyFocus_;
    Editors editors_;
};

template <class T>
std::map<std::string, T> Surface::requeue(const std::map<std::string, T>& dict, const std::vector<std::string>& from,
                                          const std::vector<std::string>& to) {
    // Ids that are empty or repeated cannot say which line went where.
    auto unclear = [](const std::vector<std::string>& ids) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i].empty()) return true;
            for (std::size_t j = 0; j < i; ++j) {
                if (ids[j] == ids[i]) return true;
            }
        }
        return false;
    };
    if (from == to || unclear(from) || unclear(to)) return dict;
    std::map<std::string, T> result;
    for (const auto& entry : dict) {
        if (!queuedSlot(entry.first)) result.insert(entry);
    }
    for (std::size_t b = 0; b < to.size(); ++b) {
        for (std::size_t j = 0; j < from.size(); ++j) {
            if (from[j] != to[b]) continue;
            auto found = dict.find("queued" + std::to_string(j));
            if (found != dict.end()) result["queued" + std::to_string(b)] = found->second;
            break;
        }
    }
    return result;
}

} // namespace notch
