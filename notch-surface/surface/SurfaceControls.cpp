// The control rebuild: the one place where the surface's interactive views are
// made, from the layout and the payload as the user sees it.
#include "notch-surface/surface/ControlBuilder.h"
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/CardStates.h"
#include "notch-surface/layout/HistoryWindow.h"
#include "notch-surface/view/WhisperChipView.h"
#include "notch-surface/wire/BubblePresence.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/PixelSnap.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/Typography.h"

#include <algorithm>

namespace notch {

namespace {

bool isWhisperChip(const platform::View& view) { return dynamic_cast<const WhisperChipView*>(&view) != nullptr; }

// A drawn companion shape other than the open panel hides the content.
bool companionHidesContent(std::optional<CompanionDrawn> drawn) { return drawn && *drawn != CompanionDrawn::panel; }

void dimAndDisable(platform::View& view) { view.setAlphaValue(view.alphaValue() * Surface::pressSpentCardAlpha); }

const platform::Json& historyIn(const platform::Json& payload) {
    static const platform::Json none;
    const auto* found = memberOf(payload, "history");
    return found ? *found : none;
}

} // namespace

void Surface::runFadeClock() {
    if (!springDriver_.running()) startSpring();
}

Surface::EdgeLevels Surface::levelsOf(const std::vector<EdgeRuleView*>& rules, const platform::ScrollView* scroll) {
    EdgeLevels levels;
    for (const auto* rule : rules) {
        if (!scroll || rule->scroll() != scroll) continue;
        levels.emplace(rule->edge, rule->isHidden() ? 0.0 : rule->level);
    }
    return levels;
}

Surface::Remembered Surface::rememberBeforeTearDown(const platform::Json& payload) {
    Remembered r;
    const auto rules = edgeRules();
    if (reader_.threadScroll && built_.threadScrollTurn == gate_.turnId) {
        r.threadRemembered = true;
        if (!threadAtBottom()) r.threadOffset = reader_.threadBuiltLiveTop - reader_.threadScroll->contentView().bounds().y;
        r.threadLevels = levelsOf(rules, reader_.threadScroll.get());
    }
    auto* replyTV = reader_.replyTV.get();
    if (built_.replyScrollTurn == gate_.turnId && replyTV && !replyTV->string().empty()) {
        r.replyPlace = replyReaderPlace();
        if (r.replyPlace) r.replyLevels = levelsOf(rules, reader_.replyScroll.get());
    }
    r.contextItems = LayoutEngine::notifContextItems(payload);
    const auto& builtItems = built_.notifContextBuiltItems;
    if (auto* context = reader_.notifContextScroll.get(); context && r.contextItems == builtItems)
        r.contextOffset = context->contentView().bounds().y;
    r.contextAppended = !r.contextItems.empty() &&
                        (builtItems.empty() || (builtItems.size() < r.contextItems.size() &&
                                                std::equal(builtItems.begin(), builtItems.end(), r.contextItems.begin())));
    return r;
}

void Surface::tearDownControls(const std::vector<platform::View*>& keep) {
    auto subviews = content_->subviews();
    for (const auto& sub : subviews) {
        bool kept = isWhisperChip(*sub) || std::find(keep.begin(), keep.end(), sub.get()) != keep.end();
        if (!kept) sub->removeFromSuperview();
    }
    // The compose row sets its host again when it builds.
    compose_.composeFieldView.reset();
    // The reply reader goes, its rest frame with it (its place is remembered by
    // now). The thread scroll view stays referenced: a later reply rebuild of
    // the same turn still finds its offset.
    reader_.replyTV.reset();
    reader_.replyScroll.reset();
    reader_.replyRestFrame.reset();
    reader_.replyClipRule = {};
    // The thread's rows go with their document; the residency pass builds them again.
    reader_.threadRowViews.clear();
    thread_.threadSelection.clear();
    thread_.selectionAnchor.reset();
    reader_.notifContextScroll.reset();
    built_.notifContextBuiltItems.clear();
    notifLists_.panelScroll.reset();
    notifLists_.panelKeys.clear();
    notifLists_.panelRows.clear();
    notifLists_.contextRows.clear();
    reader_.pendingRowView = {};
    reader_.pendingA11yView = {};
    if (built_.copyResetWork) loop_.cancel(*built_.copyResetWork);
    built_.copyResetWork.reset();
    reader_.copyChip = {};
    built_.copyChipShown = false;
}

void Surface::copyDrawingState(const platform::Json& payload) {
    view_->tokens = tokens_;
    view_->drawState = snapshot_.state;
    view_->controls = snapshot_.layout.controls;
    view_->hotkeyGlyphText = textIn(payload, "hotkeyGlyph");
    const auto* line = memberOf(payload, "workingLine");
    view_->workingLine = line ? NotchView::workingLineText(*line) : std::string();
    view_->queuedLines = QueuedLine::stack(payload);
    noteQueuedInk(view_->queuedLines);
    view_->queuedFont = TypoSpec::from(payload, tokens_).user;
    auto presence = labKey(payload, "_pres");
    auto presenceValue = presence ? integerValue(*presence) : std::nullopt;
    view_->queuedPresence = presenceValue ? static_cast<int>(std::clamp<std::int64_t>(*presenceValue, -1000, 1000))
                                          : BubblePresence::shipped(tokens_.design);
    view_->queuedOverflow = snapshot_.layout.queuedOverflow;
    view_->takenOverflow = snapshot_.layout.takenOverflow;
    auto count = integerOf(payload, "count");
    view_->sliverCount = count ? static_cast<int>(std::clamp<std::int64_t>(*count, -1'000'000, 1'000'000)) : 0;
    view_->isDraftSliver = flagIn(payload, "draftSliver");
    auto label = tokens_.strings.find("draftSliver");
    view_->draftSliverLabel = label == tokens_.strings.end() ? std::string() : label->second;
    view_->companionDrawn = snapshot_.layout.companion;
    view_->companionView = tokens_.isCompanion() ? CompanionView::from(payload) : std::nullopt;
}

void Surface::pinViewsAfterBuild() {
    const auto& controls = snapshot_.layout.controls;
    auto pinBelow = [this](double top, bool skipScrolls) {
        for (const auto& sub : content_->subviews()) {
            if (isWhisperChip(*sub)) continue;
            if (skipScrolls && (sub.get() == reader_.replyScroll.get() || sub.get() == reader_.threadScroll.get())) continue;
            if (sub->frame().minY() >= top - 0.5) reader_.pinnedBelowReply.push_back(sub);
        }
    };
    if (snapshot_.state == SurfaceState::reply) {
        auto anchor = controls.find("threadScroll");
        if (anchor == controls.end()) anchor = controls.find("replyBody");
        if (anchor != controls.end()) {
            reader_.pinnedAnchorMaxY = snapPx(anchor->second).maxY();
            pinBelow(anchor->second.maxY(), true);
        }
    } else if (snapshot_.state == SurfaceState::error) {
        if (auto top = errorRowTop(controls)) {
            reader_.pinnedAnchorMaxY = 0;
            pinBelow(*top, false);
        }
    }
}

void Surface::spendNotifCard() {
    for (const auto& sub : content_->subviews()) {
        if (isWhisperChip(*sub)) continue;
        dimAndDisable(*sub);
        ControlBuilder::disableButtons(*sub);
    }
}

void Surface::readReactionRows(const platform::Json& payload, const std::vector<platform::Json>& taken) {
    // The rows are numbered by the window the layout drew the thread from, the
    // one it already cut from the same stamped history.
    const platform::Json& history = historyIn(payload);
    const LayoutEngine::HistoryStamp* stamp = effectiveHistoryStamp();
    if (!stamp->fits(history)) {
        reactions_.reactionRows = AssistantReactionStore::rows(payload, LayoutEngine::histWindow(history), taken);
        reactions_.reactionRowsWindow.reset();
        return;
    }
    const LayoutEngine::StampedWindow& window = LayoutEngine::histWindow(history, LayoutEngine::historyDrawCap, *stamp);
    // Equal stamp ids are rows alike in all the reaction rows read, at the same places.
    const auto& before = reactions_.reactionRowsWindow;
    if (before && (before == window.ids || *before == *window.ids))
        AssistantReactionStore::replaceLiveRows(reactions_.reactionRows, payload, taken);
    else
        reactions_.reactionRows = AssistantReactionStore::rows(payload, window.rows, taken);
    reactions_.reactionRowsWindow = window.ids;
}

std::shared_ptr<const std::vector<std::size_t>> Surface::threadWindowPlaces() const {
    // The window the layout just cut from the same stamped history is read again.
    const platform::Json& history = historyIn(effectivePayload());
    const LayoutEngine::HistoryStamp* stamp = effectiveHistoryStamp();
    if (stamp->fits(history)) return LayoutEngine::histWindow(history, LayoutEngine::historyDrawCap, *stamp).places;
    return std::make_shared<const std::vector<std::size_t>>(LayoutEngine::histWindowPlaces(history));
}

void Surface::rebuildControls() {
    // 1. The rides let go of the last build's rests; faded arrivals get their alpha back first.
    ++rides_.rebuildCount;
    reader_.pinnedBelowReply.clear();
    reader_.pinnedAnchorMaxY = 0;
    releaseArrivalFades();
    rides_.pinnedRest.clear();
    // 2. The payload as the user sees it, known reactions written in; the
    // reaction rows are keyed as the thread keys its user rows.
    const platform::Json& payload = effectivePayload();
    reactions_.reactionBadges.clear();
    // Rows read from the same payload are the same rows, and a history window
    // stamped as the one read last gives the same history rows: a streamed reply
    // over a long history reads only its live rows again.
    if (reactions_.reactionRowsRead != effective_.generation) {
        const auto* queued = memberOf(payload, "queued");
        const auto taken = queued ? QueuedLine::split(*queued).first : std::vector<platform::Json>{};
        readReactionRows(payload, taken);
        reactions_.reactionRowsRead = effective_.generation;
    }
    // 3. Typed text and selections are saved before any view changes.
    captureCompose();
    captureDraftEdit();
    // 4. to 6.
    const Remembered remembered = rememberBeforeTearDown(payload);
    // 7. and 8.
    std::vector<platform::View*> keep;
    const bool composeKept = composeRowSurvives();
    const bool draftEditorKept = draftEditorSurvives();
    if (composeKept) keep.push_back(composeScrollView());
    if (draftEditorKept) keep.push_back(draftEditorScrollView());
    tearDownControls(keep);
    // An editor that did not survive is gone; its captured text and selection stay.
    if (!composeKept) reader_.composeView.reset();
    if (!draftEditorKept) {
        editors_.editField.reset();
        editors_.draftEditBuiltKey.clear();
    }
    // 9.
    copyDrawingState(payload);
    rides_.builtTranscript = textIn(payload, "transcript");
    // 10. At rest, and behind a drawn companion shape, the content is hidden.
    if (snapshot_.state == SurfaceState::dormant || companionHidesContent(snapshot_.layout.companion)) {
        content_->setHidden(true);
        view_->inviteCaretVisible = false;
        syncPulseTimer();
    } else {
        content_->setHidden(false);
        // 11.
        ControlBuilder builder(*this, *content_, snapshot_.layout.controls);
        if (builder.rect("notifContextScroll")) buildNotifContext(builder, payload, remembered);
        buildStateControls(builder, payload, remembered);
        // 12.
        restoreCompose();
        syncInviteCaret();
        restoreDraftEdit();
        pinViewsAfterBuild();
        // 13.
        if (snapshot_.state == SurfaceState::notif && pressSpentCard()) spendNotifCard();
    }
    // Once every builder has run, the history rows the thread builder made are
    // resident and their rides start from where they were drawn. It runs here,
    // not in that builder, so a build without a thread lets go of the last rows.
    kickDocRides();
    // The rests are taken last, at the alpha a spent card was dimmed to.
    capturePinnedRest();
    // 14.
    view_->setNeedsDisplay(true);
    syncReactionMounts();
    syncLogoDriver();
    syncCompanion();
}

bool Surface::threadAtBottom() const {
    const auto distance = threadDistanceFromBottom();
    return !distance || *distance <= 1;
}

void Surface::scrollThreadToBottom() {
    auto* thread = reader_.threadScroll.get();
    if (!thread || !thread->documentView()) return;
    thread->scrollTo({0, std::max(thread->documentView()->frame().height - thread->contentView().bounds().height, 0.0)});
}

} // namespace notch
