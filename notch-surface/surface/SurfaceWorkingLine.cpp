// The working line: a view whose only change is the status line under the
// working glyph patches the surface in place, and every change of that line
// cross-fades over 0.12 s instead of jumping.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/LayoutEngine.h"
#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/QueuedLine.h"
#include "notch-surface/wire/RunMode.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

namespace notch {

namespace {

constexpr double swapSeconds = 0.12;
// The longest time one tick may add. After a stall the fade moves on by at most about 0.28 of its
// length, so it stays visible instead of jumping to its end.
constexpr double maxSwapStep = 1.0 / 30.0;

// Integers and doubles compare exactly: a double equals an integer only when it
// holds that very integer.
bool numbersEqual(const platform::Json& a, const platform::Json& b) {
    // Mixed pairs are compared as integers, not as doubles, since a double can't hold every 64-bit
    // integer: 9007199254740993 and 9007199254740992.0 differ here but would be equal after
    // conversion.
    if (a.is_number_float() || b.is_number_float()) {
        if (a.is_number_float() && b.is_number_float()) return a.get<double>() == b.get<double>();
        const auto& real = a.is_number_float() ? a : b;
        const auto& whole = a.is_number_float() ? b : a;
        const double d = real.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) return false;
        if (whole.is_number_unsigned()) {
            // The range is tested before the cast because converting a double outside the
            // integer's range is undefined. The upper bound, 2 to the 64th, is itself already too
            // large, hence the strict comparison.
            return d >= 0 && d < 18446744073709551616.0 && static_cast<std::uint64_t>(d) == whole.get<std::uint64_t>();
        }
        // The same test for signed values: the lowest, minus 2 to the 63rd, is allowed and plus 2
        // to the 63rd is not.
        return d >= -9223372036854775808.0 && d < 9223372036854775808.0 &&
               static_cast<std::int64_t>(d) == whole.get<std::int64_t>();
    }
    if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<std::uint64_t>() == b.get<std::uint64_t>();
    if (a.is_number_unsigned() || b.is_number_unsigned()) {
        const auto& u = a.is_number_unsigned() ? a : b;
        const auto& s = a.is_number_unsigned() ? b : a;
        const auto signedValue = s.get<std::int64_t>();
        // Without the sign test, -1 would turn into 18446744073709551615 and equal that unsigned
        // number.
        return signedValue >= 0 && static_cast<std::uint64_t>(signedValue) == u.get<std::uint64_t>();
    }
    return a.get<std::int64_t>() == b.get<std::int64_t>();
}

std::optional<platform::Rect> frameIn(const Surface::Controls& controls, const char* key) {
    auto found = controls.find(key);
    if (found == controls.end()) return std::nullopt;
    return found->second;
}

platform::Rect grown(const platform::Rect& r, double dx, double dy) {
    return {r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy};
}

// Starts from nothing, so the first rectangle is taken as it is and an empty region doesn't pull
// the union towards the origin.
platform::Rect unite(const std::optional<platform::Rect>& a, const platform::Rect& b) {
    if (!a) return b;
    const double x0 = std::min(a->minX(), b.minX());
    const double y0 = std::min(a->minY(), b.minY());
    const double x1 = std::max(a->maxX(), b.maxX());
    const double y1 = std::max(a->maxY(), b.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rows must match in order, key, frame, speaker and channel. Only the text of "live.pending" may
// differ, because relabelWorkingLine can write that one into the existing view.
bool sameRows(const Layout& a, const Layout& b) {
    if (a.threadRows.size() != b.threadRows.size()) return false;
    auto left = a.threadRows.begin();
    auto right = b.threadRows.begin();
    for (; left != a.threadRows.end(); ++left, ++right) {
        if (left->key != right->key || left->rect != right->rect || left->who != right->who || left->via != right->via) {
            return false;
        }
        if (left->text != right->text && left->key != "live.pending") return false;
    }
    return true;
}

} // namespace

// Compares two payload values by content. A null pointer equals only another null pointer, so a
// missing member differs from one that is there and holds null.
bool Surface::wireEqual(const platform::Json* a, const platform::Json* b) {
    // 1.
    if (!a || !b) return !a && !b;
    // 2.
    if (a->is_null() || b->is_null()) return a->is_null() && b->is_null();
    // 3.
    if (a->is_string() && b->is_string()) return a->get_ref<const std::string&>() == b->get_ref<const std::string&>();
    // 4.
    if (a->is_object() && b->is_object()) {
        // With equal sizes and unique keys, finding every key of one object in the other is
        // enough; the order of keys doesn't count, while arrays below are compared place by place.
        if (a->size() != b->size()) return false;
        for (auto it = a->begin(); it != a->end(); ++it) {
            auto other = b->find(it.key());
            if (other == b->end() || !wireEqual(&it.value(), &*other)) return false;
        }
        return true;
    }
    // 5.
    if (a->is_array() && b->is_array()) {
        if (a->size() != b->size()) return false;
        for (std::size_t i = 0; i < a->size(); ++i) {
            if (!wireEqual(&(*a)[i], &(*b)[i])) return false;
        }
        return true;
    }
    // 6. A Boolean never equals a number.
    if (a->is_boolean() && b->is_boolean()) return a->get<bool>() == b->get<bool>();
    if (a->is_number() && b->is_number()) return numbersEqual(*a, *b);
    // 7.
    return false;
}

// True only when the line differs and everything else is equal. The line is compared first, so
// that an unchanged one costs no copies of the payloads.
bool Surface::workingLineOnlyChange(const platform::Json& from, const platform::Json& to) {
    if (!from.is_object() || !to.is_object()) return false;
    if (wireEqual(memberOf(from, "workingLine"), memberOf(to, "workingLine"))) return false;
    platform::Json a = from;
    platform::Json b = to;
    a.erase("workingLine");
    b.erase("workingLine");
    return wireEqual(&a, &b);
}

// The controls that may move or change size while thinking without forcing a rebuild in
// workingLinePatchPlan.
bool Surface::paintedOnTheIsland(const std::string& key) {
    return key == "logo" || key == "thinkingText" || key == "queuedOverflow" || queuedSlot(key).has_value();
}

// Picks the cheapest update that still gives the new layout: in place, a relayout of the island,
// or a full rebuild. Whatever is compared in the first step rules out a patch as soon as it
// differs, so a new layout field that affects the built views belongs there too.
Surface::WorkingLinePatch Surface::workingLinePatchPlan(const Layout& from, const Layout& to, SurfaceState state) {
    // 1.
    const bool same = from.windowSize == to.windowSize && from.windowRelX == to.windowRelX && from.notch == to.notch &&
                      from.replyNeedsScroll == to.replyNeedsScroll && from.queuedOverflow == to.queuedOverflow &&
                      from.draftPreviewNeedsScroll == to.draftPreviewNeedsScroll && from.threadDocH == to.threadDocH &&
                      from.threadLift == to.threadLift && from.notifRows == to.notifRows && from.notifDocH == to.notifDocH &&
                      from.notifNeedsScroll == to.notifNeedsScroll && from.notifContextDocH == to.notifContextDocH &&
                      from.notifContextNeedsScroll == to.notifContextNeedsScroll &&
                      from.notifContextRows == to.notifContextRows && sameRows(from, to);
    if (!same) return WorkingLinePatch::rebuild;
    // 2.
    const bool sameShape = from.bar == to.bar && from.flareR == to.flareR && from.bottomR == to.bottomR;
    // Collects controls that moved, vanished or appeared; the second loop is needed for those that
    // exist only in the new layout.
    std::set<std::string> changed;
    for (const auto& [key, frame] : from.controls) {
        auto other = to.controls.find(key);
        if (other == to.controls.end() || !(other->second == frame)) changed.insert(key);
    }
    for (const auto& entry : to.controls) {
        if (!from.controls.count(entry.first)) changed.insert(entry.first);
    }
    // 3.
    if (sameShape && changed.empty()) return WorkingLinePatch::inPlace;
    // 4.
    if (state == SurfaceState::thinking && std::all_of(changed.begin(), changed.end(), paintedOnTheIsland)) {
        // If only "thinkingText" grew while thinking, the patch is in place; if the bar changed
        // with it, the island is laid out again. The same change in the reply state is a rebuild.
        // A changed shape with no changed control also comes here, as the test over an empty set
        // is true.
        return sameShape ? WorkingLinePatch::inPlace : WorkingLinePatch::island;
    }
    // 5.
    return WorkingLinePatch::rebuild;
}

// An identical payload is no match. Otherwise the known reactions are projected onto the current
// payload, and the result must equal the candidate exactly.
bool Surface::carriesOnlyKnownReactions(const platform::Json& candidate) {
    if (wireEqual(&snapshot_.payload, &candidate)) return false;
    const platform::Json projected = reactions_.assistantReactions.project(snapshot_.payload, false);
    return wireEqual(&projected, &candidate);
}

// Tries to take over a new payload without rebuilding the controls. On false the stored payload,
// history stamp and layout are the ones it started with, and the new payload has not been taken
// over; the tests that cost least come first.
bool Surface::patchWorkingLine(SurfaceState state, const platform::Json& payload, bool turnChanged) {
    // 1.
    const bool focus = boolOf(payload, "composeFocus").value_or(false);
    if (turnChanged) return false;
    // 2.
    if (snapshot_.state != state || (state != SurfaceState::thinking && state != SurfaceState::reply)) return false;
    // Written as a negation so that an alpha that is not a number is refused too.
    if (!(view_->surfaceAlpha >= 1)) return false;
    // 3.
    if (focus && (!reader_.composeView || window_->firstResponder() != reader_.composeView.get())) return false;
    // 4.
    if (pointer_.scrolledBack && (state != SurfaceState::reply || historyRows(payload) == 0)) return false;
    // A view whose line did not change patches only when it repeats marks the
    // surface knows; with none to write it is no patch, and telling it first
    // spares copying a payload that may hold a long history.
    if (wireEqual(memberOf(snapshot_.payload, "workingLine"), memberOf(payload, "workingLine")) &&
        !reactions_.assistantReactions.touches(snapshot_.payload))
        return false;
    // 5.
    platform::Json candidate = payload.is_object() ? payload : platform::Json::object();
    // The stored payload carries the surface's own scroll and row-count members, so the candidate
    // gets them before the comparison; otherwise they would look like a change. One compose row is
    // expressed by leaving the key out, two or more by the number.
    if (runMode == RunMode::normal) candidate = withScrolled(std::move(candidate), pointer_.scrolledBack);
    if (compose_.composeRows >= 2) {
        candidate["composeRows"] = compose_.composeRows;
    } else {
        candidate.erase("composeRows");
    }
    // 6. A payload that only repeats the reactions the surface already shows is no change either.
    if (!workingLineOnlyChange(snapshot_.payload, candidate) && !carriesOnlyKnownReactions(candidate)) return false;
    // 7.
    const std::string reply(platform::graphemePrefix(textIn(payload, "replyText"), replyCharactersMax));
    if (reply != snapshot_.replyText || draftOpensEditable(payload) != snapshot_.editingDraft) return false;
    // 8.
    platform::Json oldPayload = std::move(snapshot_.payload);
    const auto oldStamp = snapshot_.historyStamp;
    // Returns a reference into the payload, or to one shared null, so a long history isn't copied.
    auto historyOf = [](const platform::Json& p) -> const platform::Json& {
        static const platform::Json none;
        auto it = p.find("history");
        return it == p.end() ? none : *it;
    };
    // Needs both histories, so it must run before the candidate is moved away on the next line.
    snapshot_.historyStamp = LayoutEngine::stampHistory(historyOf(candidate), historyOf(oldPayload), snapshot_.historyStamp);
    snapshot_.payload = std::move(candidate);
    // The layout is computed from the effective payload, which would otherwise still be the one
    // derived from the old payload.
    invalidateEffectivePayload();
    auto next =
        LayoutEngine::compute(geo_, snapshot_.state, effectivePayload(), snapshot_.replyText, snapshot_.editingDraft, tokens_,
                              companion_.companionMenuReach, companion_.companionMenuReachUnknown, effectiveHistoryStamp());
    const auto plan = workingLinePatchPlan(snapshot_.layout, next, state);
    if (plan == WorkingLinePatch::rebuild) {
        // Puts back all that was swapped in for the trial. The cached effective payload is dropped
        // again, as it now stems from the rejected candidate.
        snapshot_.payload = std::move(oldPayload);
        invalidateEffectivePayload();
        snapshot_.historyStamp = oldStamp;
        return false;
    }
    // 9.
    const Controls oldControls = view_->controls;
    const std::string oldLine = view_->workingLine;
    const auto* line = memberOf(snapshot_.payload, "workingLine");
    // A missing line, or one that is not a string, is stored as empty text.
    view_->workingLine = line && line->is_string() ? line->get<std::string>() : std::string();
    // 10.
    if (plan == WorkingLinePatch::island) {
        // The relayout works out the island's layout itself, so the trial layout is kept only in
        // the other case.
        relayout(true, true, snapshot_.state, true, false);
    } else {
        snapshot_.layout = std::move(next);
    }
    view_->controls = snapshot_.layout.controls;
    // 11.
    auto mark = [this](const platform::Rect& r) {
        // The margin takes in what is drawn outside a control's frame: a frame at 100, 10 of 60 by
        // 16 is redrawn as 76, 3 of 108 by 30.
        auto wide = grown(r, 24, 7);
        if (view_->dirtyProbe) view_->dirtyProbe->push_back(wide);
        // The qualified name runs the base view's version, past any override in NotchView, which
        // is why the probe is fed by hand just before.
        view_->platform::View::setNeedsDisplayInRect(wide);
    };
    for (const auto& [key, frame] : oldControls) {
        auto now = view_->controls.find(key);
        if (now != view_->controls.end() && now->second == frame) continue;
        // Both the place a control left and the one it took are redrawn, or its old image would
        // remain.
        mark(frame);
        if (now != view_->controls.end()) mark(now->second);
    }
    for (const auto& [key, frame] : view_->controls) {
        if (!oldControls.count(key)) mark(frame);
    }
    // 12.
    relabelWorkingLine();
    if (runMode == RunMode::normal && focus)
        composeEditing_.composeAutoFocusedUntouched = flagIn(snapshot_.payload, "composeFocusAuto");
    // 13.
    beginWorkingLineSwap(oldLine, frameIn(oldControls, "thinkingText"), frameIn(oldControls, "logo"));
    dirtyWorkingLine();
    syncPulseTimer();
    syncCursor();
    return true;
}

// Writes the line into the views that exist, the accessibility element and the pending row,
// without building them again. The pending row prefers the text of its own "live.pending" row in
// the layout, and an empty text is read out as the general pending label.
void Surface::relabelWorkingLine() {
    const auto* value = memberOf(snapshot_.payload, "workingLine");
    const std::string shown = value ? NotchView::workingLineText(*value) : std::string();
    const std::string pending = tokens_.a11y("pending", "Vesk is replying");
    if (auto* a11y = reader_.pendingA11yView.get()) a11y->setAccessibilityLabel(shown.empty() ? pending : shown);
    if (auto* row = reader_.pendingRowView.get()) {
        std::string text = shown;
        for (const auto& threadRow : snapshot_.layout.threadRows) {
            if (threadRow.key == "live.pending") {
                text = threadRow.text;
                break;
            }
        }
        row->line = text;
        row->setAccessibilityLabel(text.empty() ? pending : text);
    }
}

// Gathers every place the line is, was or will be during a fade into one rectangle. It reads the
// swap's rectangles, so it must run before they are cleared.
void Surface::dirtyWorkingLine() {
    std::optional<platform::Rect> region;
    auto add = [&](const std::optional<platform::Rect>& r, double dx, double dy) {
        if (r) region = unite(region, grown(*r, dx, dy));
    };
    const auto& controls = snapshot_.layout.controls;
    add(frameIn(controls, "workingLine"), 2, 3);
    add(view_->riding("workingLine"), 2, 3);
    add(frameIn(controls, "thinkingText"), 2, 7);
    add(view_->riding("thinkingText"), 2, 7);
    add(view_->workingLineWasRect, 2, 7);
    add(view_->workingLineInRect, 2, 7);
    // The mark's frames are set only while a fade involves it; then the logo's present frame is
    // redrawn with them.
    if (view_->workingMarkWasRect || view_->workingMarkInRect) {
        add(view_->workingMarkWasRect, 24, 7);
        add(view_->workingMarkInRect, 24, 7);
        add(frameIn(controls, "logo"), 24, 7);
    }
    if (region && region->width > 0 && region->height > 0) {
        if (view_->dirtyProbe) view_->dirtyProbe->push_back(*region);
        view_->platform::View::setNeedsDisplayInRect(*region);
    }
    // The pending row is a view of its own in the thread, so the region marked on the surface's
    // view doesn't reach it.
    if (auto* row = reader_.pendingRowView.get()) row->setNeedsDisplay(true);
}

// Starts or redirects the fade after the view has taken the new line. If A is fading to B when C
// arrives, B is kept as the line fading in, and C follows once B is full. If D comes before that,
// it takes C's place and C is never shown.
void Surface::beginWorkingLineSwap(const std::string& oldLine, std::optional<platform::Rect> oldRect,
                                   std::optional<platform::Rect> oldMark) {
    auto& v = *view_;
    const std::string now = NotchView::workingLineText(v.workingLine);
    const std::string was = NotchView::workingLineText(oldLine);
    // 1.
    const auto& controls = snapshot_.layout.controls;
    const bool nothingShows = !controls.count("workingLine") && !controls.count("thinkingText") && !reader_.pendingRowView;
    // With nothing on screen, reduced motion or a hidden surface, the new line stands at once and
    // any fade under way is ended.
    if (nothingShows || tokens_.reducedMotion || (presence_.hidden && runMode == RunMode::normal)) {
        landWorkingLineSwap();
        return;
    }
    if (v.workingLineSwap < 1) {
        // 2. A newer line never restarts the fade: it waits behind the line fading in.
        if (v.workingLineIn) {
            if (NotchView::workingLineText(*v.workingLineIn) == now) {
                // The newest line is again the one fading in, so no second fade is needed and the
                // running one ends on it.
                v.workingLineIn.reset();
                v.workingLineInRect.reset();
                v.workingMarkInRect.reset();
            }
            dirtyWorkingLine();
            return;
        }
        // 3.
        if (was == now) return;
        // The line now fading in is the one the view held until this change; it gets its own slot
        // because workingLine already holds the newer one.
        v.workingLineIn = oldLine;
        v.workingLineInRect = oldRect;
        v.workingMarkInRect = oldMark;
        dirtyWorkingLine();
        return;
    }
    // 4.
    if (was == now) return;
    v.workingLineWas = oldLine;
    v.workingLineWasRect = oldRect;
    v.workingMarkWasRect = oldMark;
    v.workingLineSwap = 0;
    // The clock is reset only for a driver that stood still, so the first tick doesn't count the
    // idle time before it.
    if (!workingSwapDriver_.running()) {
        workingSwapLastTick_ = loop_.clock().mediaTime();
        workingSwapDriver_.start(weakly([](Surface& s) { s.workingSwapTick(); }));
    }
    dirtyWorkingLine();
}

void Surface::workingSwapTick() {
    const double now = loop_.clock().mediaTime();
    const double dt = std::min(now - workingSwapLastTick_, maxSwapStep);
    workingSwapLastTick_ = now;
    stepWorkingLineSwap(dt);
}

// Moves the fade on by dt and gives false only when it was already finished; the step that
// completes it still gives true. A step of 0.03 s is a quarter of the fade.
bool Surface::stepWorkingLineSwap(double dt) {
    auto& v = *view_;
    // 1.
    if (v.workingLineSwap >= 1) {
        landWorkingLineSwap();
        return false;
    }
    // 2.
    v.workingLineSwap = std::min(v.workingLineSwap + dt / swapSeconds, 1.0);
    dirtyWorkingLine();
    if (v.workingLineSwap >= 1) {
        // The waiting line takes the outgoing slot and the fade starts again from 0, now towards
        // workingLine. Time left over from the first fade is dropped.
        if (v.workingLineIn) {
            // The second half-swap runs from the intermediate line to the newest.
            v.workingLineWas = *v.workingLineIn;
            v.workingLineWasRect = v.workingLineInRect;
            v.workingMarkWasRect = v.workingMarkInRect;
            v.workingLineIn.reset();
            v.workingLineInRect.reset();
            v.workingMarkInRect.reset();
            v.workingLineSwap = 0;
            dirtyWorkingLine();
        } else {
            landWorkingLineSwap();
        }
    }
    // 3.
    return true;
}

// Ends the fade at once with the current line in full ink, and may be called at any time.
void Surface::landWorkingLineSwap() {
    workingSwapDriver_.stop();
    auto& v = *view_;
    // With no fade data left there is nothing to clear, so repeated calls cause no redraw.
    if (v.workingLineSwap >= 1 && v.workingLineWas.empty() && !v.workingLineWasRect && !v.workingMarkWasRect &&
        !v.workingLineIn && !v.workingLineInRect && !v.workingMarkInRect) {
        return;
    }
    // Redraw first, so the old rectangles are covered.
    dirtyWorkingLine();
    v.workingLineSwap = 1;
    v.workingLineWas.clear();
    v.workingLineWasRect.reset();
    v.workingMarkWasRect.reset();
    v.workingLineIn.reset();
    v.workingLineInRect.reset();
    v.workingMarkInRect.reset();
}

// Gives the share of ink for each text shown, adding up to 1. A quarter into a fade the old line
// has 0.75 and the incoming one 0.25.
std::map<std::string, double> Surface::workingLineInk() const {
    const auto& v = *view_;
    std::map<std::string, double> ink;
    if (v.workingLineSwap >= 1) {
        ink[NotchView::workingLineText(v.workingLine)] = 1;
        return ink;
    }
    const double p = v.workingLineSwap;
    // Added, not assigned, because both lines may come out as the same text; its two shares then
    // make up full ink.
    ink[NotchView::workingLineText(v.workingLineWas)] += 1 - p;
    ink[NotchView::workingLineText(v.workingLineIn ? *v.workingLineIn : v.workingLine)] += p;
    return ink;
}

} // namespace notch
