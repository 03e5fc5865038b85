// The dispatcher: every host message enters the surface here.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/wire/Emit.h"
#include "notch-surface/wire/HostMessage.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace notch {

namespace {

// Joins the two with one space, so a refused view logs "drop view" followed by the verdict's raw
// value.
std::string dropLine(const char* what, RenderGate::Verdict verdict) {
    return std::string(what) + " " + std::string(rawValue(verdict));
}

// Keeps the queue's order, so comparing two of these lists notices a reordering as well as an
// added or removed entry.
std::vector<std::string> idsOf(const std::vector<Surface::LocalQueued>& queued) {
    std::vector<std::string> ids;
    ids.reserve(queued.size());
    for (const auto& entry : queued) ids.push_back(entry.id);
    return ids;
}

// The payload a view brings; anything but an object reads as an empty one.
platform::Json viewPayload(const platform::Json& message) {
    // Returns a copy and leaves the message whole; handleView uses it when no payload was handed
    // over to move from.
    const auto* given = memberOf(message, "payload");
    return given && given->is_object() ? *given : platform::Json::object();
}

} // namespace

void Surface::handle(platform::Json&& message) {
    // The host sends its whole history in every view: the payload is taken, not copied.
    if (hostMessageType(message).type == HostMessageType::view) {
        // A message that is no object, or has no payload object, yields a null pointer, and
        // handleView then falls back to viewPayload. The pointer leads into message, which
        // outlives the call.
        auto given = message.is_object() ? message.find("payload") : message.end();
        handleView(message, given != message.end() && given->is_object() ? &*given : nullptr);
        return;
    }
    // Every other type goes to the const overload, which reads the message without taking anything
    // out of it.
    handle(std::as_const(message));
}

// A message whose type is not recognised is logged with the reason and changes nothing else here.
void Surface::handle(const platform::Json& message) {
    auto [type, refusal] = hostMessageType(message);
    if (!type) {
        emitLog(refusal);
        return;
    }
    switch (*type) {
    case HostMessageType::config: handleConfig(message); break;
    case HostMessageType::geometry: applyGeometry(Geometry::from(message), false); break;
    // A missing "on" counts as false, so such a message switches the magnet off.
    case HostMessageType::magnet: applyMagnet(boolOf(message, "on").value_or(false)); break;
    // The message is const on this route, so its payload cannot be moved out; the null makes
    // handleView copy it.
    case HostMessageType::view: handleView(message, nullptr); break;
    case HostMessageType::replyDelta: handleReplyDelta(message); break;
    case HostMessageType::reactionReset: handleReactionReset(); break;
    case HostMessageType::reaction: handleReaction(message); break;
    case HostMessageType::historyPage: handleHistoryPage(message); break;
    case HostMessageType::wave: handleWave(message); break;
    case HostMessageType::show: handleShow(); break;
    case HostMessageType::hide: handleHide(); break;
    case HostMessageType::composeDictation:
        // Compose messages stamped for another epoch are skipped without a log line; see
        // composeEpochMatches for what counts as a match.
        if (composeEpochMatches(message)) {
            applyComposeDictation(stringOf(message, "phase").value_or(""), stringOf(message, "captureId").value_or(""),
                                  stringOf(message, "reason"));
        }
        break;
    case HostMessageType::composeLevel:
        // A missing or non-numeric level is skipped, not read as zero, so it cannot pass for
        // silence.
        if (const auto* level = memberOf(message, "level"); level && level->is_number() && composeEpochMatches(message)) {
            applyComposeLevel(level->get<double>(), stringOf(message, "captureId").value_or(""));
        }
        break;
    case HostMessageType::composeInsert:
        if (composeEpochMatches(message)) {
            applyComposeInsert(stringOf(message, "text").value_or(""), stringOf(message, "captureId").value_or(""),
                               stringOf(message, "sessionId").value_or(""));
        }
        break;
    case HostMessageType::typeSubmitAck: {
        auto clientId = stringOf(message, "clientId").value_or("");
        // The same id is settled in both places, the submit's acknowledgement and the local queue
        // entry. A missing clientId arrives at both as an empty string.
        acknowledgeQueuedSubmitId(clientId);
        noteLocalQueuedAnswered(clientId);
        break;
    }
    case HostMessageType::composeDraftRestore: handleComposeDraftRestore(message); break;
    case HostMessageType::composeDraftFlush: handleComposeDraftFlush(message); break;
    case HostMessageType::composePrefill: handleComposePrefill(message); break;
    case HostMessageType::collapse: handleCollapse(); break;
    case HostMessageType::editCancel: handleEditCancel(); break;
    case HostMessageType::ping: break; // its only effect is the idle-clock stamp
    case HostMessageType::shutdown: flushAndExit(0);
    }
}

// The config is applied first because the steps after it depend on the tokens, as the companion
// check does. Layout and controls are redone last, once material and images have been seen to.
void Surface::handleConfig(const platform::Json& message) {
    applyConfig(message);
    applyMaterial();
    if (auto path = stringOf(message, "logoPath")) assets_.logoPath = *path;
    // The remembered path is used, so a config without a logoPath still loads the logo named by an
    // earlier one.
    if (!assets_.logoPath.empty()) view_->loadLogo(assets_.logoPath);
    if (auto path = stringOf(message, "facePath")) companion_.facePath = *path;
    // Both paths feed the candidate list, so they must be up to date before this line.
    if (tokens_.isCompanion()) view_->faceAsset->load(VeskFaceAsset::candidates(companion_.facePath, assets_.logoPath));
    relayout(false, false, std::nullopt, false, false);
    rebuildControls();
}

// Admits the view, checks its state, settles local presses and queued lines against it, then
// patches the working line or applies the whole snapshot. A non-null taken points at the payload
// inside message, which is emptied by the move.
void Surface::handleView(const platform::Json& message, platform::Json* taken) {
    auto verdict = gate_.admitView(stampOf(message, "epoch"), turnOf(message, "turnId"), stampOf(message, "seq"));
    if (verdict != RenderGate::Verdict::accept) {
        emitLog(dropLine("drop view", verdict));
        return;
    }
    auto rawState = stringOf(message, "state");
    auto newState = rawState ? surfaceStateFromRaw(*rawState) : std::nullopt;
    // The state is checked before the payload is taken and before the queue or the press answer is
    // touched, so a view with an unknown state leaves all three as they were.
    if (!newState) {
        emitLog("view unknown state");
        return;
    }
    platform::Json newPayload = taken ? std::move(*taken) : viewPayload(message);

    // Both readings must come before the three calls below, which may change the queue and the
    // pending answers they record.
    bool pressWasPending = !press_.pressAnswers.empty();
    auto queuedBefore = idsOf(localQueue_.localQueued);
    acknowledgeQueuedSubmits(newPayload);
    reconcileLocalQueued(newPayload);
    clearPressAnswer(false);

    // The cheap patch is tried only if no local press was painted over the surface and the queue
    // kept the same ids in the same order. If the ids went from a, b to just b, the queued lines
    // changed as well, and the full snapshot is applied.
    if (!pressWasPending && idsOf(localQueue_.localQueued) == queuedBefore &&
        patchWorkingLine(*newState, newPayload, gate_.turnChanged)) {
        return;
    }
    applySnapshot(*newState, std::move(newPayload), gate_.turnChanged, true);
}

// The gate is asked before the state is checked, so a delta arriving outside the reply state still
// passes through it, though its text is not appended.
void Surface::handleReplyDelta(const platform::Json& message) {
    auto verdict = gate_.admitDelta(stampOf(message, "epoch"), turnOf(message, "turnId"), stampOf(message, "seq"));
    if (verdict != RenderGate::Verdict::accept) {
        emitLog(dropLine("drop delta", verdict));
        return;
    }
    if (snapshot_.state != SurfaceState::reply) return;
    auto text = stringOf(message, "text");
    if (!text) return;
    // The cut is made on the joined text, so a character completed by the delta counts once. A
    // reply already at the limit takes no more, which also spares the joining.
    if (platform::graphemeCount(snapshot_.replyText) < replyCharactersMax) {
        snapshot_.replyText = std::string(platform::graphemePrefix(snapshot_.replyText + *text, replyCharactersMax));
    }
    layOutReplyInPlace();
}

void Surface::handleWave(const platform::Json& message) {
    // A refused wave is dropped silently: waves come many times a second.
    auto verdict = gate_.admitDelta(stampOf(message, "epoch"), turnOf(message, "turnId"), stampOf(message, "seq"));
    if (verdict != RenderGate::Verdict::accept) return;
    // A live companion takes waves in whatever state the surface is; otherwise only listening
    // does.
    bool live = snapshot_.layout.companion == CompanionDrawn::live;
    if (snapshot_.state != SurfaceState::listening && !live) return;
    const auto* level = memberOf(message, "level");
    if (!level || !level->is_number()) return;
    double value = level->get<double>();
    // NaN would come through the clamp unchanged, so values that are not finite become 0 first.
    // Finite ones are limited: 1.7 is stored as 1 and -0.2 as 0.
    if (!std::isfinite(value)) value = 0;
    view_->waveLevels.push_back(std::clamp(value, 0.0, 1.0));
    while (view_->waveLevels.size() > waveLevelsMax) view_->waveLevels.pop_front();
    // Levels are still collected while the surface is hidden; only the redraw is spared.
    if (!presence_.hidden) view_->setNeedsDisplay(true);
}

// Puts a page of older rows ahead of those already held. Everything up to the generation count
// happens in any state, so a page that arrives off screen is there when the thread is next laid
// out.
void Surface::handleHistoryPage(const platform::Json& message) {
    if (boolOf(message, "reset").value_or(false)) {
        history_.olderRows.clear();
        history_.olderSeam.reset();
        LayoutEngine::resetHistMemo();
    }
    const auto* history = objectListOf(memberOf(message, "history"));
    if (history && !history->empty()) {
        std::vector<platform::Json> rows;
        rows.reserve(history->size() + history_.olderRows.size());
        // The page's rows are copied, as the message is const, while the rows already held are
        // moved in behind them.
        rows.insert(rows.end(), history->begin(), history->end());
        rows.insert(rows.end(), std::make_move_iterator(history_.olderRows.begin()),
                    std::make_move_iterator(history_.olderRows.end()));
        // The excess is cut from the front, where the oldest rows are. Were the limit 5, a page of
        // a, b, c ahead of d, e, f would leave b to f.
        if (rows.size() > olderRowsMax) rows.erase(rows.begin(), rows.end() - static_cast<std::ptrdiff_t>(olderRowsMax));
        history_.olderRows = std::move(rows);
    }
    // A page without a seam object keeps the seam already held; only a reset clears it.
    if (const auto* seam = memberOf(message, "seam"); seam && seam->is_object()) history_.olderSeam = *seam;
    ++thread_.olderGeneration;
    // On screen, the thread takes the page in at once and keeps the reader's selection.
    if (snapshot_.state != SurfaceState::reply || !snapshot_.layout.has("threadScroll")) return;
    // The selection, its row and the join offset are all read before the relayout and the rebuild,
    // because afterwards they would describe the new thread.
    auto selection = captureSelection();
    // The selection's first history row: its row of the window and its place in the merged rows.
    const auto row = selection ? memoHistoryRow(*selection) : std::nullopt;
    const long long rowBefore = row.value_or(0);
    const auto place = row ? threadRowPlace(rowBefore) : std::nullopt;
    auto joinBefore = history_.threadBuiltJoinOffset;
    relayout(false, false, std::nullopt, false, false);
    rebuildControls();
    if (!selection) return;
    // The merge moves that row by the change of the join offset; its keys move
    // by the rows the window gained above it, which leaves out rows without a
    // text and those the window no longer holds.
    std::optional<long long> shift = 0;
    if (row) {
        // Suppose the row was 4 in the window at place 10, and the join offset grew by 3. Place 13
        // is looked up, and if that is now window row 6 the shift is 2. A selection outside the
        // history rows keeps the shift of 0.
        const auto now = place ? threadWindowRow(*place + history_.threadBuiltJoinOffset - joinBefore) : std::nullopt;
        shift = now ? std::optional<long long>(*now - rowBefore) : std::nullopt;
    }
    // If the row is gone or the selection cannot be restored, the keyboard is given back, unless
    // the compose field has the focus and the reader may be typing there.
    if ((!shift || !restoreSelection(shiftedMemo(*selection, *shift))) && !compose_.composeFocused) endKeyIfNeeded();
}

void Surface::handleReactionReset() {
    reactions_.assistantReactions.reset();
    for (const auto& entry : reactions_.reactionBadges) {
        // Bursts are cancelled while the badges are still reachable through the map; a null entry
        // is passed over.
        if (entry.second) entry.second->cancelBurst();
    }
    reactions_.reactionBadges.clear();
    reactions_.reactionRows.clear();
    // The count and the window are reset along with the rows, so neither outlives the list it was
    // kept beside.
    reactions_.reactionRowsRead = 0;
    reactions_.reactionRowsWindow.reset();
}

// Hands the reaction on together with the ways to find where it belongs: a badge by message id, a
// queued bubble's rectangle, and a rebuild of the reply.
void Surface::handleReaction(const platform::Json& message) {
    std::weak_ptr<Surface*> weak = self_;
    // Holds the surface weakly and checks it on each run, so a rebuild that comes late finds
    // either a living surface or nothing. The state is checked again too, since the reply may have
    // left the screen by then.
    auto rebuild = [weak] {
        auto self = weak.lock();
        if (!self) return;
        Surface& surface = **self;
        if (surface.snapshot_.state != SurfaceState::reply) return;
        // A copy, because applySnapshot takes its payload over and this one belongs to the
        // snapshot being replaced.
        platform::Json payload = surface.snapshot_.payload;
        surface.applySnapshot(SurfaceState::reply, std::move(payload), false, false);
    };
    auto badge = [this](const std::string& messageId) -> AssistantReactionBadge* {
        auto found = reactions_.reactionBadges.find(messageId);
        return found == reactions_.reactionBadges.end() ? nullptr : found->second.get();
    };
    auto queuedBubble = [this](const std::string& messageId) -> std::optional<platform::Rect> {
        const auto& lines = view_->queuedLines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].reactions.is_array()) continue;
            for (const auto& mark : lines[i].reactions) {
                // The rectangle is looked up by the line's position, so a mark on the second
                // queued line asks for "queued1". The first line with a matching mark wins.
                if (stringOf(mark, "messageId") == messageId) return view_->riding("queued" + std::to_string(i));
            }
        }
        return std::nullopt;
    };
    reactions_.assistantReactions.present(message, rebuild, badge, queuedBubble, *content_, tokens_.chrome(0.1),
                                          tokens_.chrome(0.2), tokens_.reducedMotion);
}

void Surface::handleShow() {
    // A surface that was hidden, or shown but faded all but out, lands on its target at once.
    bool wasHidden = presence_.hidden;
    bool faded = view_->surfaceAlpha < 0.05;
    presence_.hidden = false;
    syncReactionMounts();
    // The notice of the window coming up waits for the jump, so the host hears of
    // it once, with the shape already where it shows.
    orderFrontQuietly();
    // A surface that was already visible is not jumped, so a show arriving mid-motion does not cut
    // the motion short.
    if (wasHidden || faded) jumpToTarget();
    windowDidChangeOcclusionState(*window_);
    syncPulseTimer();
    syncCompanionClock();
}

// The flag goes up first so that whatever runs below already sees a hidden surface. Clocks and
// drivers are stopped before the final values are set, and the window goes out last.
void Surface::handleHide() {
    presence_.hidden = true;
    reactions_.assistantReactions.setMounted({});
    stopCompanionClock();
    clearPressAnswer(false);
    emitPanelHoverLeaveIfNeeded();
    // A thread left scrolled back is returned to its unscrolled state, and the scrolled payload is
    // brought in line with it.
    if (pointer_.scrolledBack) {
        pointer_.scrolledBack = false;
        pointer_.scrollRun = 0;
        syncScrolledPayload();
        resetScrollAdvisory();
    }
    endKeyIfNeeded();
    stopSpringDriver();
    pulseTimer_.stop();
    stopLogoDriver();
    landWorkingLineSwap();
    // With the driver stopped, the spring is put on its target and its five velocities are zeroed,
    // so no leftover motion carries into the next show.
    spring_.cur = spring_.target;
    spring_.vel = {0, 0, 0, 0, 0};
    window_->orderOut();
}

// An epoch missing on either side counts as a match; only two differing ones refuse. A message of
// epoch 7 is turned away once the gate stands at 8, while one without a stamp passes.
bool Surface::composeEpochMatches(const platform::Json& message) const {
    auto epoch = stampOf(message, "epoch");
    return !epoch || !gate_.epoch || *epoch == *gate_.epoch;
}

// Session, text and epoch are all needed, and an empty text is still a text. The requestId matters
// only for the answer: without one the draft is restored but no result is reported.
void Surface::handleComposeDraftRestore(const platform::Json& message) {
    auto sessionId = stringOf(message, "sessionId");
    auto text = stringOf(message, "text");
    auto epoch = stampOf(message, "epoch");
    if (!sessionId || !text || !epoch) return;
    bool applied = restorePersistedComposeDraft(*sessionId, *text, *epoch);
    auto requestId = stringOf(message, "requestId");
    if (!requestId) return;
    emitTyped("composeDraftRestored", {{"sessionId", *sessionId}, {"requestId", *requestId}, {"applied", applied}});
}

void Surface::handleComposeDraftFlush(const platform::Json& message) {
    auto requestId = stringOf(message, "requestId");
    if (!requestId) return;
    // The field is captured before publishing so that the draft holds what was last typed, and the
    // answer follows both calls. Session and epoch are added only where known.
    captureCompose();
    publishComposeDraftIfChanged(true);
    platform::Json answer = {{"requestId", *requestId}};
    if (compose_.composeDraftSessionId) answer["sessionId"] = *compose_.composeDraftSessionId;
    if (auto epoch = composeDraftEpoch()) answer["epoch"] = *epoch;
    emitTyped("composeDraftFlushed", answer);
}

void Surface::handleComposePrefill(const platform::Json& message) {
    // A prefill naming another session is dropped whole, note included; one without a sessionId is
    // taken for the current draft.
    if (auto sessionId = stringOf(message, "sessionId"); sessionId && compose_.composeDraftSessionId != *sessionId) return;
    auto clientId = stringOf(message, "clientId");
    // The local queue entry is dropped whether or not the prefill then applies, but the submit is
    // acknowledged only if it does. The note is shown in either case.
    dropLocalQueued(clientId.value_or(""), true);
    if (applyComposePrefill(stringOf(message, "text").value_or(""), clientId)) {
        acknowledgeQueuedSubmitId(clientId.value_or(""));
    }
    if (auto note = stringOf(message, "note"); note && !note->empty()) showWhisper(WhisperKind::compose, *note);
}

// Clears what the surface holds on its own account, the press answer and the queued lines, before
// going dormant with an empty payload. The first true stands where handleView passes the gate's
// turn change, so a collapse counts as a new turn.
void Surface::handleCollapse() {
    clearPressAnswer(false);
    clearLocalQueued();
    applySnapshot(SurfaceState::dormant, platform::Json::object(), true, true);
}

// The edit's state is reset before the editor is left, and the keyboard is given back last.
void Surface::handleEditCancel() {
    resetDraftEdit();
    exitDraftEditIfNeeded();
    endKeyIfNeeded();
}

} // namespace notch
