// What appears fades in once nothing that rides covers it, what leaves fades
// out where it was drawn, and the queued lines change their ink as they are taken.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/LooseDictionary.h"
#include "notch-surface/wire/PixelSnap.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

// The result is the ride's x channel on the pixel grid. A key without a ride, or one whose value
// is not finite, gives 0 and so counts as lying on its layout frame.
double snappedChannel(const std::map<std::string, Surface::RideChannel>& rides, const std::string& key) {
    auto found = rides.find(key);
    if (found == rides.end() || !std::isfinite(found->second.x)) return 0;
    return snapPx(found->second.x);
}

// The comparisons are strict, so two rectangles that only share an edge do not intersect.
bool intersects(const platform::Rect& a, const platform::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The view's map is rebuilt from nothing, so an id whose fade is gone also loses its ink there.
// noteFoldDepartures reads such a missing entry as full ink, 1.
void showInk(NotchView& view, const std::map<std::string, QueuedInkFade>& fades) {
    view.queuedInk.clear();
    for (const auto& [id, fade] : fades) view.queuedInk[id] = fade.alpha();
}

} // namespace

// A key without an arrival is fully shown. Stored values can lie below 0 while an arrival still
// waits, so the clamp turns -0.3 into 0.
double Surface::arrivalAlpha(const std::string& key) const {
    auto found = rides_.arrivals.find(key);
    if (found == rides_.arrivals.end()) return 1;
    return std::clamp(found->second, 0.0, 1.0);
}

bool Surface::arrivalUncovered(const std::string& key) const {
    // 1.
    const auto& controls = snapshot_.layout.controls;
    auto own = controls.find(key);
    // A key without a frame has nothing that could cover it, so it is not held back.
    if (own == controls.end()) return true;
    const auto r = own->second;
    // The bottom is taken where the control is drawn now, ride included, not where the layout will
    // leave it.
    const double bottom = r.maxY() + rideOffset(key);
    // 2.
    double edge = spring_.cur[2];
    auto body = controls.find("replyBody");
    if (body != controls.end() && !controls.count("threadScroll")) {
        for (const auto& [other, frame] : controls) {
            // Controls that are arriving themselves do not limit the edge, otherwise two arrivals
            // could wait for each other.
            if (other == key || rides_.arrivals.count(other)) continue;
            // Only controls that start below both this key and the reply body can raise the edge.
            // The half unit lets a control that begins at 99.6 count as below a bottom of 100.
            if (frame.minY() < r.maxY() - 0.5 || frame.minY() < body->second.maxY() - 0.5) continue;
            edge = std::min(edge, frame.minY() + snappedChannel(rides_.rides, other));
        }
    }
    // 3.
    if (bottom > edge + 0.5) return false;
    // 4.
    const double offset = rideOffset(key);
    // Half a unit comes off the top and the bottom, so a queued line that just touches or slightly
    // overlaps this control does not count as covering it.
    platform::Rect a{r.x, r.y + offset + 0.5, r.width, r.height - 1};
    for (const auto& [other, frame] : controls) {
        if (other == key || !queuedSlot(other)) continue;
        auto arrival = rides_.arrivals.find(other);
        // A queued line with a negative arrival has an alpha of 0 and so covers nothing yet.
        if (arrival != rides_.arrivals.end() && arrival->second < 0) continue;
        platform::Rect drawn{frame.x, frame.y + snappedChannel(rides_.rides, other), frame.width, frame.height};
        if (intersects(drawn, a)) return false;
    }
    // 5.
    return true;
}

// Only views marked as faded get their stored alpha back. The mark is cleared even when the view
// is gone, so a second call changes nothing, and the entries stay in pinnedRest.
void Surface::releaseArrivalFades() {
    for (auto& rest : rides_.pinnedRest) {
        if (!rest.faded) continue;
        if (rest.view) rest.view->setAlphaValue(rest.alpha);
        rest.faded = false;
    }
}

std::vector<std::string> Surface::drawnQueuedIds(const platform::Json& payload, const Controls& controls) {
    std::vector<std::string> ids;
    auto lines = QueuedLine::stack(payload);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!controls.count("queued" + std::to_string(i)) && !lines[i].inTurn) break;
        ids.push_back(lines[i].id);
    }
    return ids;
}

// Rides and arrivals are remapped with the same two id lists, so a line's offset and its fade stay
// together when the slots shift.
void Surface::followQueuedLines(const std::vector<std::string>& from, const std::vector<std::string>& to) {
    rides_.rides = requeue(rides_.rides, from, to);
    rides_.arrivals = requeue(rides_.arrivals, from, to);
}

// This compares what is on screen with what was just built. It reads the view's queued lines,
// their ink and builtTranscript, so it has to run while these still describe the old picture.
void Surface::noteFoldDepartures(const Controls& shown, const std::vector<std::string>& shownIds,
                                 const std::vector<std::string>& builtIds, const platform::Json& payload) {
    std::vector<Departure> leaving;
    // 1. A waiting line that leaves the stack does not fade.
    for (std::size_t b = 0; b < shownIds.size(); ++b) {
        if (std::find(builtIds.begin(), builtIds.end(), shownIds[b]) != builtIds.end()) continue;
        if (b >= view_->queuedLines.size()) continue;
        const auto& line = view_->queuedLines[b];
        // The text is read by index, so the view's line at that index must still carry the
        // expected id.
        if (line.id != shownIds[b] || !line.inTurn) continue;
        const std::string slot = "queued" + std::to_string(b);
        auto drawn = view_->riding(slot);
        if (!drawn) continue;
        auto ink = view_->queuedInk.find(line.id);
        auto alpha = view_->arrivalAlpha.find(slot);
        // Ink and arrival alpha multiply, so a line at ink 0.5 that is half arrived starts to
        // leave at 0.25, without a jump. A missing entry counts as 1.
        double shownInk =
            (ink != view_->queuedInk.end() ? ink->second : 1) * (alpha != view_->arrivalAlpha.end() ? alpha->second : 1);
        leaving.push_back({*drawn, line.text, shownInk, 0});
    }
    // 2.
    const std::string transcript = textIn(payload, "transcript");
    auto before = shown.find("transcript");
    if (!rides_.builtTranscript.empty() && rides_.builtTranscript != transcript && before != shown.end()) {
        // A transcript that was still fading in leaves from the alpha it had reached.
        leaving.push_back({before->second, rides_.builtTranscript, arrivalAlpha("transcript"), 0});
    }
    // 3.
    for (auto& departure : leaving) rides_.departures.push_back(std::move(departure));
    // The sweep covers older departures too. The negated test also removes an ink that is not a
    // number, which a plain "at most 0.001" would keep.
    std::erase_if(rides_.departures, [](const Departure& d) { return !(d.ink > 0.001); });
}

Surface::InkPlan Surface::queuedInkPlan(const std::map<std::string, bool>& seen,
                                        const std::map<std::string, QueuedInkFade>& fades, const std::vector<QueuedLine>& lines,
                                        bool animate) {
    // The plan starts empty, so lines that have left the stack drop out of both maps.
    InkPlan plan;
    for (const auto& line : lines) {
        if (line.id.empty()) continue;
        // The turn is recorded even when nothing animates, so a later animated call compares with
        // the latest state and not with a stale one.
        plan.seen[line.id] = line.inTurn;
        if (!animate) continue;
        const double target = QueuedLine::restingInk(line.inTurn);
        auto fade = fades.find(line.id);
        if (fade != fades.end()) {
            const auto& f = fade->second;
            // A fade already heading for this ink is kept with its progress, finished ones
            // included, so repeated calls do not restart it.
            if (std::fabs(f.to - target) < 0.001) {
                plan.fades[line.id] = f;
            } else {
                // The new fade starts from the ink shown now.
                plan.fades[line.id] = {f.alpha(), target, 0};
            }
            continue;
        }
        auto was = seen.find(line.id);
        // A line seen for the first time gets no fade. Only a change of turn starts one, from the
        // resting ink of the old state.
        if (was != seen.end() && was->second != line.inTurn) {
            plan.fades[line.id] = {QueuedLine::restingInk(was->second), target, 0};
        }
    }
    return plan;
}

void Surface::noteQueuedInk(const std::vector<QueuedLine>& lines) {
    // Under reduced motion the plan holds no fades, which also removes those still running.
    auto plan = queuedInkPlan(rides_.queuedInkSeen, rides_.queuedInkFades, lines, !tokens_.reducedMotion);
    rides_.queuedInkSeen = std::move(plan.seen);
    rides_.queuedInkFades = std::move(plan.fades);
    showInk(*view_, rides_.queuedInkFades);
    // Finished fades stay in the map to hold their ink, so the spring is started only for one with
    // p below 1.
    bool running = std::any_of(rides_.queuedInkFades.begin(), rides_.queuedInkFades.end(),
                               [](const auto& entry) { return entry.second.p < 1; });
    if (running) startSpring();
}

// The result tells whether a fade advanced in this step, and the step that completes one still
// returns true. With dt at half of arrivalFadeSec, p goes 0, 0.5, 1 and the third call returns
// false.
bool Surface::stepQueuedInk(double dt) {
    if (rides_.queuedInkFades.empty()) return false;
    bool advanced = false;
    for (auto& [id, fade] : rides_.queuedInkFades) {
        if (fade.p >= 1) continue;
        fade.p = std::min(fade.p + dt / arrivalFadeSec, 1.0);
        advanced = true;
    }
    showInk(*view_, rides_.queuedInkFades);
    return advanced;
}

// queuedInkSeen is left alone, so a later change of turn is still noticed.
void Surface::landQueuedInk() {
    rides_.queuedInkFades.clear();
    view_->queuedInk.clear();
}

} // namespace notch
