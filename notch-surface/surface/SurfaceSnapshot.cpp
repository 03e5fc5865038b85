// Applying a view message, relayout, and the pure rules the transitions share.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/layout/SharedFrames.h"
#include "notch-surface/wire/LabKeys.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

// The farthest any one component of the shape may travel before relayout hides or clips the
// content.
constexpr double keepContentDistance = 8;
constexpr double fadeSeconds = 0.16;
// A control character keeps the two halves of the receipt key apart; joined bare, turn "ab" with
// "c" would equal turn "a" with "bc".
constexpr char receiptKeySeparator = '\x01';

// No drawn companion counts as not at rest, and so does the panel.
bool drawsAtRest(std::optional<CompanionDrawn> drawn) {
    return drawn && (*drawn == CompanionDrawn::rest || *drawn == CompanionDrawn::hover || *drawn == CompanionDrawn::status);
}

// Compares top and height only; a sideways move or a new width does not count, nor does a change
// under half a point.
bool movedOrResized(const platform::Rect& a, const platform::Rect& b) {
    return std::fabs(a.minY() - b.minY()) >= 0.5 || std::fabs(a.height - b.height) >= 0.5;
}

// Returns a reference into the payload, so the payload must outlive it. The static null stands in
// for a missing history.
const platform::Json& historyIn(const platform::Json& payload) {
    static const platform::Json none;
    auto it = payload.find("history");
    return it == payload.end() ? none : *it;
}

} // namespace

const platform::Json& Surface::effectivePayload() const { return paintedPayload(); }

const platform::Json& Surface::paintedPayload() const {
    // Older pages are merged in first, so the answers and marks painted next
    // reach their rows too.
    const platform::Json& scrolled = scrolledPayload();
    // The kept error row is read on every call, since it follows the compose
    // field rather than a message.
    const bool errorRow = snapshot_.state == SurfaceState::error && rides_.errorRowKept;
    // The microphone counts only while the error row is shown, so a change of the offer at other
    // times does not force a rebuild.
    const bool errorRowMic = errorRow && rides_.rowMicOffered;
    auto& kept = effective_;
    // Four things make the kept payload outdated: an explicit invalidation, a new merge of older
    // pages, and a change in either error row flag. Code that changes another input has to call
    // invalidateEffectivePayload, or the old result is painted on.
    if (kept.stale || kept.builtMerge != mergeMemo_.generation || kept.errorRow != errorRow || kept.errorRowMic != errorRowMic) {
        auto& store = reactions_.assistantReactions;
        const bool pressed = !press_.pressAnswers.empty() || !localQueue_.localQueued.empty() || errorRow;
        // With no pressed answers, local queue, error row or matching reactions, the scrolled
        // payload is returned by reference and never copied.
        kept.passThrough = !pressed && !store.touches(scrolled);
        // Moved out before the overwrite, because the history comparison below needs the rows that
        // were painted last.
        const platform::Json previous = std::move(kept.painted);
        bool historyWritten = false;
        // The scrolled payload is copied once, then folded and marked in place.
        kept.painted = kept.passThrough ? platform::Json::object()
                       : pressed        ? store.project(pressedPayload(platform::Json(scrolled)), true, &historyWritten)
                                        : store.project(platform::Json(scrolled), true, &historyWritten);
        if (historyWritten) {
            // Rows that lay out as they did keep their ids, so the layout's
            // memo still holds them.
            const bool ownBefore = kept.historyStamp.has_value();
            // The comparison base must match its stamp: the last painted history goes with its own
            // stamp, and the scrolled history with the scrolled stamp. Crossing them would let
            // changed rows keep old ids and take stale layouts from the memo.
            kept.historyStamp =
                LayoutEngine::stampHistory(historyIn(kept.painted), ownBefore ? historyIn(previous) : historyIn(scrolled),
                                           ownBefore ? *kept.historyStamp : scrolledHistoryStamp());
        } else {
            // Without a stamp of its own the history is the scrolled one, and
            // effectiveHistoryStamp falls back to that stamp.
            kept.historyStamp.reset();
        }
        kept.errorRow = errorRow;
        kept.errorRowMic = errorRowMic;
        kept.builtMerge = mergeMemo_.generation;
        kept.stale = false;
        ++kept.generation;
    }
    return kept.passThrough ? scrolled : kept.painted;
}

const LayoutEngine::HistoryStamp* Surface::effectiveHistoryStamp() const {
    // Called for its side effect: it may set or clear the stamp read on the next line. The
    // returned pointer refers to surface state, so it should be used before the payload changes
    // again.
    effectivePayload();
    return effective_.historyStamp ? &*effective_.historyStamp : &scrolledHistoryStamp();
}

// The closed state is written by removing the key, not by storing false, so a payload that never
// had it stays equal. Anything but an object becomes an empty object first.
platform::Json Surface::withScrolled(platform::Json payload, bool scrolledBack) {
    if (!payload.is_object()) payload = platform::Json::object();
    if (scrolledBack) {
        payload["scrolled"] = true;
    } else {
        payload.erase("scrolled");
    }
    return payload;
}

std::optional<double> Surface::receiptInstant(const platform::Json& payload) {
    auto ms = numberOf(payload, "receiptAt");
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values. A value of 1500 milliseconds returns 1.5 seconds.
    if (!ms || !(*ms > 0)) return std::nullopt;
    return *ms / 1000;
}

bool Surface::morphKeepsContent(SurfaceState from, SurfaceState to) {
    return from == SurfaceState::thinking && to == SurfaceState::thinking;
}

// The half point limits accept rounding noise in the horizontal shape but no real move or resize.
// A change in height is not tested, so a reply that only grows keeps its content.
bool Surface::morphKeepsContent(SurfaceState from, SurfaceState to, bool sameTurn, double dx, double dWidth, bool rides) {
    return from == SurfaceState::reply && to == SurfaceState::reply && sameTurn && rides && std::fabs(dx) < 0.5 &&
           std::fabs(dWidth) < 0.5;
}

// One side must be an error, so reply to reply never qualifies here; morphKeepsContent decides
// that case. The row and the stack must exist both before and after, since there is nothing to
// carry otherwise.
bool Surface::morphCarriesRow(SurfaceState from, SurfaceState to, double dx, double dWidth, bool rowBefore, bool rowAfter,
                              bool stackBefore, bool stackAfter) {
    auto replyOrError = [](SurfaceState s) { return s == SurfaceState::reply || s == SurfaceState::error; };
    bool oneIsError = from == SurfaceState::error || to == SurfaceState::error;
    return oneIsError && replyOrError(from) && replyOrError(to) && rowBefore && rowAfter && stackBefore && stackAfter &&
           std::fabs(dx) < 0.5 && std::fabs(dWidth) < 0.5;
}

std::vector<std::string> Surface::crossfadesUnderReducedMotion(const Controls& from, const Controls& to, bool questionChanged) {
    std::vector<std::string> keys;
    for (const auto& [key, frame] : to) {
        bool question = key == "pendingOrb" || key == "workingLine" || queuedSlot(key).has_value();
        if (!question) continue;
        auto before = from.find(key);
        // A key that is new in this layout has no earlier frame and is not reported.
        if (before != from.end() && movedOrResized(before->second, frame)) keys.push_back(key);
    }
    // The transcript fades when the question changes, even if its frame stayed the same.
    if (questionChanged && to.count("transcript")) keys.emplace_back("transcript");
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A control counts if it stood above the line before or stands above it now. With the line at 200,
// a control moving from 210 to 190 counts, while one moving from 210 to 220 does not. Appearing or
// vanishing above the line counts as a move.
bool Surface::aboveTheStackMoved(const Controls& from, const Controls& to, double top) {
    auto counts = [&](const std::string& key) {
        auto a = from.find(key);
        auto b = to.find(key);
        bool above = (a != from.end() && a->second.minY() < top - 0.5) || (b != to.end() && b->second.minY() < top - 0.5);
        if (!above) return false;
        if (a == from.end() || b == to.end()) return true;
        // The reply body is judged by its top alone, so text that makes it taller does not count
        // as movement.
        if (key == "replyBody") return std::fabs(a->second.minY() - b->second.minY()) >= 0.5;
        return !(a->second == b->second);
    };
    for (const auto& entry : from) {
        if (counts(entry.first)) return true;
    }
    // The second pass is needed for controls that exist only in the new layout.
    for (const auto& entry : to) {
        if (counts(entry.first)) return true;
    }
    return false;
}

void Surface::rebuildReceipt() {
    auto receipt = textIn(snapshot_.payload, "actionReceipt");
    if (receipt.empty()) {
        // Clearing the key as well means that the same receipt, shown again later in the turn,
        // gets a fresh stamp.
        receipts_.receiptStamp.clear();
        receipts_.lastReceiptKey.clear();
        return;
    }
    std::string key = gate_.turnId + receiptKeySeparator + receipt;
    // An instant in the payload always wins and is stamped anew on each message, so a corrected
    // time shows up.
    if (auto instant = receiptInstant(snapshot_.payload)) {
        receipts_.receiptStamp = clockStamp(*instant);
        receipts_.lastReceiptKey = key;
        return;
    }
    // Without an instant the first stamp stays. Otherwise each repeated message for the same turn
    // and receipt would push the shown time forward.
    if (key == receipts_.lastReceiptKey) return;
    receipts_.lastReceiptKey = key;
    receipts_.receiptStamp = clockStamp(runMode == RunMode::snapshot ? fixtureClock() : loop_.clock().now());
}

// The order of steps carries the logic: what the old view showed is read before it is replaced,
// the payload is complete before relayout computes from it, and focus and selection are settled
// after the controls are rebuilt.
void Surface::applySnapshot(SurfaceState newState, platform::Json newPayload, bool turnChanged, bool animated) {
    if (!newPayload.is_object()) newPayload = platform::Json::object();
    // Kept because snapshot_.state is overwritten below, while the thread copy, the relayout and
    // the line swap still need to know where the surface came from.
    const SurfaceState old = snapshot_.state;
    // 1. A notification without content rests as dormant.
    if (newState == SurfaceState::notif && isEmptyNotif(newPayload)) newState = SurfaceState::dormant;
    // 2. Two listening views of one turn keep the drawn wave history.
    if (!(newState == SurfaceState::listening && !turnChanged)) view_->waveLevels.clear();
    // 3.
    bool reveal = morphKeepsContent(old, newState);
    // 4. The thread an error card interrupts stays at hand.
    if (newState == SurfaceState::dormant) {
        snapshot_.threadUnderError.reset();
    } else if (old == SurfaceState::reply && newState != SurfaceState::reply) {
        // Taken while snapshot_ still holds the reply; after step 5 that payload is gone. The
        // reply text is the shortened one that was on display.
        platform::Json kept = snapshot_.payload;
        kept["replyText"] = snapshot_.replyText;
        snapshot_.threadUnderError = std::move(kept);
    }
    // 5.
    snapshot_.state = newState;
    auto historyOf = [](const platform::Json& payload) -> const platform::Json& {
        static const platform::Json none;
        auto it = payload.find("history");
        return it == payload.end() ? none : *it;
    };
    // Compares the incoming history with the one still held, so it has to come before the payload
    // is moved in.
    snapshot_.historyStamp =
        LayoutEngine::stampHistory(historyOf(newPayload), historyOf(snapshot_.payload), snapshot_.historyStamp);
    snapshot_.payload = std::move(newPayload);
    invalidateEffectivePayload();
    applyLabDictation(snapshot_.payload);
    // 6.
    presence_.restHidden = LayoutEngine::restHiddenFrom(newState, snapshot_.payload);
    view_->restHidden = presence_.restHidden;
    presence_.restBodyOut = presence_.restHidden && flagIn(snapshot_.payload, "bodyOut");
    syncRestEscapeMonitor();
    // 7.
    if (pointer_.scrolledBack) {
        // Stepping back lasts only within one turn, in the reply state and with history rows to
        // show. If one of these fails, the flag is cleared before step 8 writes it into the
        // payload, and the host is told.
        bool stays = !turnChanged && newState == SurfaceState::reply && historyRows(snapshot_.payload) != 0;
        if (!stays) {
            pointer_.scrolledBack = false;
            pointer_.scrollRun = 0;
            resetScrollAdvisory();
        }
    }
    // 8.
    if (runMode == RunMode::normal) snapshot_.payload = withScrolled(std::move(snapshot_.payload), pointer_.scrolledBack);
    // The payload was changed once more after the earlier invalidation, so a result built in
    // between must not survive.
    invalidateEffectivePayload();
    // 9.
    syncComposePayload();
    // 10.
    if (newState == SurfaceState::error) {
        // Brings the compose draft up to date first, because the next line decides from it whether
        // the error card keeps the row.
        captureCompose();
        rides_.errorRowKept = errorCardKeepsRow(compose_.composeFocused, !compose_.composeDraft.empty(), composeHasMarkedText());
    } else {
        rides_.errorRowKept = false;
        // Updated only outside the error state, so an error card goes on offering the microphone
        // that the view before it offered.
        rides_.rowMicOffered = flagIn(snapshot_.payload, "mic");
    }
    // 11.
    rebuildReceipt();
    // 12.
    view_->dropMock = labEnabled && flagIn(snapshot_.payload, "_drop");
    // 13.
    snapshot_.replyText = std::string(platform::graphemePrefix(textIn(snapshot_.payload, "replyText"), replyCharactersMax));
    // 14.
    snapshot_.editingDraft = draftOpensEditable(snapshot_.payload);
    // 15.
    auto selection = captureSelection();
    // Selection and both focus flags are recorded before the rebuild, because afterwards the views
    // they describe may have been replaced.
    bool selectionCaptured = selection.has_value();
    bool composeWasFocused = compose_.composeFocused;
    bool draftWasFocused = draftEditFocused();
    // Key is given up early only when nothing holds it: no selection, no compose field and no
    // draft being edited.
    if (newState != SurfaceState::dormant && !selectionCaptured && !composeWasFocused && !draftWasFocused) endKeyIfNeeded();
    // 16.
    std::string oldLine = view_->workingLine;
    // Returns a copy of the rectangle, since the relayout and rebuild below change the controls it
    // is read from.
    auto controlAt = [this](const char* key) -> std::optional<platform::Rect> {
        auto found = view_->controls.find(key);
        if (found == view_->controls.end()) return std::nullopt;
        return found->second;
    };
    auto oldRect = controlAt("thinkingText");
    auto oldMark = controlAt("logo");
    // 17.
    relayout(animated, reveal, old, !turnChanged, false);
    rebuildControls();
    // 18.
    if (!turnChanged && newState == old && (newState == SurfaceState::thinking || newState == SurfaceState::reply)) {
        // The swap runs only within one turn and one state, thinking or reply, and starts from the
        // line, text frame and logo frame recorded before the relayout. In other cases the running
        // swap is landed at once.
        beginWorkingLineSwap(oldLine, oldRect, oldMark);
    } else {
        landWorkingLineSwap();
    }
    if (newState == SurfaceState::dormant) {
        // 19. A capture whose row went with the panel stops, as it does when only the row goes.
        captureCompose();
        dictationRowLeft();
        setComposeFocused(false);
        emitComposeState();
        endKeyIfNeeded();
        // The resting companion has to be visible, so a surface still partly faded goes straight
        // to full alpha, unless rest itself is hidden.
        if (drawsAtRest(snapshot_.layout.companion) && !presence_.restHidden && view_->surfaceAlpha < 1) {
            view_->surfaceAlpha = 1;
            applyMaterial();
            if (!presence_.hidden) window_->orderFrontRegardless();
        }
    } else {
        // 20.
        if (selection && !restoreSelection(*selection) && !composeWasFocused && !draftWasFocused) endKeyIfNeeded();
        // The compose field may have vanished in the rebuild; focus on a view that no longer
        // exists must not hold key.
        if (compose_.composeFocused && !hasComposeView()) endKeyIfNeeded();
        dictationRowLeft();
        view_->surfaceAlpha = 1;
        applyMaterial();
        if (!presence_.hidden) window_->orderFrontRegardless();
    }
    // 21.
    syncPulseTimer();
    syncCursor();
    // The drop target is applied again here because the relayout has just set the dormant shape
    // while a drag is still over the surface.
    if (newState == SurfaceState::dormant && assets_.dropActive) applyDropTargetBar();
    // 22.
    if (runMode == RunMode::normal && flagIn(snapshot_.payload, "composeFocus") && hasComposeView()) focusComposeSoon();
}

// The previous drawing is read before it is overwritten, because the companion's curve depends on
// both ends of the change. Without a companion the curve is fixed.
void Surface::rebuildSpringCurve() {
    auto shown = companion_.cmpShownDrawn;
    companion_.cmpShownDrawn = snapshot_.layout.companion;
    if (tokens_.isCompanion()) {
        spring_.springCurve = companionCurve(shown, snapshot_.layout.companion, tokens_.motion, tokens_.reducedMotion);
    } else {
        spring_.springCurve = {366, 24.7};
    }
}

// Old frames, drawn rows and queue tops are copied before the new layout overwrites them; every
// later decision compares the two. An empty from means that no state change led here, which rules
// out keeping or carrying content and clears the rides unless the compose field is resizing.
void Surface::relayout(bool animated, bool revealDontFade, std::optional<SurfaceState> from, bool sameTurn, bool composeResize) {
    // 1.
    const Controls oldControls = snapshot_.layout.controls;
    const bool threadBefore = oldControls.count("threadScroll") != 0;
    auto glassRows = docRowsOnGlass();
    std::map<std::size_t, double> queuedTops;
    if (threadBefore) {
        for (std::size_t j = 0; j < view_->queuedLines.size(); ++j) {
            // Uses the frame where the line is drawn at this moment, not its laid out slot, so a
            // line caught in mid ride starts again from where it is seen.
            if (auto drawn = view_->riding("queued" + std::to_string(j))) queuedTops[j] = drawn->minY();
        }
    }
    const auto oldThread = snapshot_.layout.control("threadScroll");
    // 2.
    rides_.docKick.reset();
    // 3.
    const platform::Json& payload = effectivePayload();
    ++rides_.relayoutCount;
    rides_.laidOutComposeRows = LayoutEngine::composeRows(payload);
    // 4.
    snapshot_.layout =
        LayoutEngine::compute(geo_, snapshot_.state, payload, snapshot_.replyText, snapshot_.editingDraft, tokens_,
                              companion_.companionMenuReach, companion_.companionMenuReachUnknown, effectiveHistoryStamp());
    const Controls& newControls = snapshot_.layout.controls;
    view_->companionDrawn = snapshot_.layout.companion;
    // 5. and 6.
    auto shownBefore = companion_.cmpShownDrawn;
    // Overwrites cmpShownDrawn, which is why the earlier value was read just before.
    rebuildSpringCurve();
    // 7.
    bool companionMorph = shownBefore && snapshot_.layout.companion && *shownBefore != CompanionDrawn::panel &&
                          *snapshot_.layout.companion != CompanionDrawn::panel;
    // 8.
    auto oldBuiltIds = rides_.builtQueuedIds;
    rides_.builtQueuedIds = drawnQueuedIds(payload, newControls);
    // 9.
    Shape newTarget = shapeOf(snapshot_.layout);
    // At rest the laid out shape can be replaced, and the magnet wins over the body-out nub. An
    // active drop keeps the laid out shape.
    if (restsAsDormant() && !assets_.dropActive) {
        if (presence_.magnetOn) {
            newTarget = magnetShape(snapshot_.layout.notch);
        } else if (presence_.restBodyOut && geo_.isVirtual) {
            newTarget = bodyOutNub(snapshot_.layout.notch);
        }
    }
    // 10.
    spring_.settledEmitted = false;
    if (!revealDontFade) pointer_.contentClip = false;
    // 11.
    bool changed = targetChanged(spring_.target, newTarget);
    // 12.
    bool keep = false;
    bool carry = false;
    if (from) {
        // Measured from the old target, not from the current position, so a spring still in motion
        // does not pass for a sideways change.
        double dx = newTarget[0] - spring_.target[0];
        double dWidth = newTarget[1] - spring_.target[1];
        bool pinned = pinnedTop(oldControls) && pinnedTop(newControls);
        keep = morphKeepsContent(*from, snapshot_.state, sameTurn, dx, dWidth, pinned);
        auto stacked = [](const Controls& c) { return stackTop(c).has_value() && !c.count("threadScroll"); };
        carry = morphCarriesRow(*from, snapshot_.state, dx, dWidth, oldControls.count("typeField") != 0,
                                newControls.count("typeField") != 0, stacked(oldControls), stacked(newControls));
    }
    const bool bothReply = from == SurfaceState::reply && snapshot_.state == SurfaceState::reply;
    const bool bothThinking = from == SurfaceState::thinking && snapshot_.state == SurfaceState::thinking;
    // 13.
    bool springs = animated && (!tokens_.reducedMotion || tokens_.isCompanion());
    // Reduced motion turns the springs off, except for the companion, which has a curve chosen for
    // that setting.
    if (!springs) {
        spring_.target = newTarget;
        jumpToTarget();
        if (tokens_.reducedMotion && animated) {
            if (changed) {
                // A changed shape has already jumped, so the whole view fades in at its new place.
                // If the shape stayed and the turn is the same, only the reply controls that moved
                // are faded.
                view_->setAlphaValue(0);
                view_->animateAlphaValue(1, fadeSeconds, platform::TimingFunction::easeInEaseOut(), application_.animator());
            } else if (sameTurn && bothReply) {
                noteFoldDepartures(oldControls, oldBuiltIds, rides_.builtQueuedIds, payload);
                auto rekeyed = requeue(oldControls, oldBuiltIds, rides_.builtQueuedIds);
                // Queue keys name slots, not lines, so the old frames are rekeyed first; otherwise
                // a line that moved up a slot would be compared with its neighbour's old frame.
                for (const auto& key : crossfadesUnderReducedMotion(rekeyed, newControls, !rides_.departures.empty())) {
                    rides_.arrivals[key] = 0;
                }
                if (!rides_.arrivals.empty() || !rides_.departures.empty()) startSpring();
            }
        }
        emitSettledIfNeeded();
        return;
    }

    spring_.target = newTarget;
    if (changed) {
        // The largest single component counts, not a sum. Moves of 4, 0 and 20 give 20, above the
        // limit of 8, while 4, 0 and 6 leave the content's alpha alone.
        double distance = 0;
        for (std::size_t i = 0; i < newTarget.size(); ++i)
            distance = std::max(distance, std::fabs(newTarget[i] - spring_.cur[i]));
        bool stays = carry || keep || composeResize || revealDontFade;
        if (distance > keepContentDistance) {
            if (stays || companionMorph) {
                // Content that is already opaque, or must not fade, is held at full alpha and the
                // travel is stored anew. Content still fading in keeps its alpha and its stored
                // distance, so it does not jump to visible.
                if (revealDontFade || view_->inlineAlpha >= 1) {
                    spring_.springStartDist = distance;
                    view_->inlineAlpha = 1;
                    content_->setAlphaValue(1);
                }
                engageContentClip();
            } else {
                // Everything else starts hidden, with the travel recorded as the new starting
                // distance.
                spring_.springStartDist = distance;
                view_->inlineAlpha = 0;
                content_->setAlphaValue(0);
            }
        }
    }

    auto islandRides = [&] {
        // Frames of another turn are no starting point for this one, so its rides are dropped.
        if (!sameTurn) {
            clearRides();
            return;
        }
        followQueuedLines(oldBuiltIds, rides_.builtQueuedIds);
        kickIslandRides(requeue(oldControls, oldBuiltIds, rides_.builtQueuedIds), newControls);
    };
    // The first matching case wins: a compose resize comes before a carried row, and both come
    // before the general reply and thinking cases.
    if (composeResize) {
        kickRides(oldControls, newControls, true, false);
    } else if (carry) {
        kickCarriedRow(oldControls, newControls);
    } else if ((!changed || keep) && !revealDontFade) {
        if (bothReply) {
            // Departures are noted from the old controls and old ids before the lines are followed
            // and kicked to their new slots.
            noteFoldDepartures(oldControls, oldBuiltIds, rides_.builtQueuedIds, payload);
            followQueuedLines(oldBuiltIds, rides_.builtQueuedIds);
            kickRides(requeue(oldControls, oldBuiltIds, rides_.builtQueuedIds), newControls, false, false);
        } else if (bothThinking) {
            islandRides();
        } else {
            clearRides();
        }
    } else if (bothThinking) {
        islandRides();
    } else {
        clearRides();
    }

    // The lines just taken from the queue into the thread start where they stood.
    if (sameTurn && bothReply && !composeResize && oldThread && !glassRows.empty()) {
        auto newThread = snapshot_.layout.control("threadScroll");
        // The recorded tops are reused only if the thread itself kept its place to within half a
        // point; otherwise they would start the rows at a wrong height.
        if (newThread && std::fabs(newThread->minY() - oldThread->minY()) < 0.5) {
            auto kick = glassRows;
            for (std::size_t i = 0; i < rides_.builtQueuedIds.size(); ++i) {
                // The row is named by the line's place in the new id list, but its top is found by
                // its place in the old one. An id now first and formerly third makes
                // "live.taken.0.user" start from queuedTops[2].
                std::string key = "live.taken." + std::to_string(i) + ".user";
                // A row that was already on the glass keeps its own recorded top.
                if (kick.count(key)) continue;
                auto was = std::find(oldBuiltIds.begin(), oldBuiltIds.end(), rides_.builtQueuedIds[i]);
                if (was == oldBuiltIds.end()) continue;
                auto top = queuedTops.find(static_cast<std::size_t>(was - oldBuiltIds.begin()));
                if (top != queuedTops.end()) kick[key] = {top->second, 0};
            }
            rides_.docKick = std::move(kick);
        }
    }
    // Started even when the target did not change, since the rides set up above need the animation
    // too.
    startSpring();
}

} // namespace notch
