// Rides: the offsets that carry what was drawn from one layout to the next,
// planned by relayout, stepped on the shape spring's curve and pushed into the
// drawn controls and the real views.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/wire/SpringStep.h"
#include "notch-surface/view/ComposeClipView.h"
#include "notch-surface/wire/PixelSnap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace notch {

namespace {

// A channel keeps the motion going while it is more than half a point from rest or faster than 4
// points a second. Both are tested, since a spring crossing its rest point is close to it but
// still fast.
constexpr double stillDistance = 0.5;
constexpr double stillSpeed = 4;
// How far the reply's top must shift to count as moved; kickRides chooses between moving the whole
// body and stretching its bottom edge by this.
constexpr double moveThreshold = 0.5;

Surface::RideChannel channelOr(const std::map<std::string, Surface::RideChannel>& rides, const std::string& key) {
    auto found = rides.find(key);
    return found == rides.end() ? Surface::RideChannel{} : found->second;
}

bool hasPrefix(const std::string& key, std::string_view prefix) { return key.compare(0, prefix.size(), prefix) == 0; }

// A channel moved by `delta` keeps its velocity, so a retarget never jumps.
void carryOn(std::map<std::string, Surface::RideChannel>& next, const std::map<std::string, Surface::RideChannel>& rides,
             const std::string& key, double delta) {
    auto c = channelOr(rides, key);
    double x = c.x - delta;
    if (x != 0 || c.v != 0) next[key] = {x, c.v, c.reach};
}

// An arrival whose control has left the layout has nothing to show, yet while it waits it would
// make stepRides keep asking for further steps.
void keepArrivalsOf(std::map<std::string, double>& arrivals, const Surface::Controls& controls) {
    std::erase_if(arrivals, [&](const auto& entry) { return !controls.count(entry.first); });
}

bool inContent(const platform::View* view, const platform::View& content) { return view && view->superview() == &content; }

// Writes the frame only when it differs, so a view already in place is not touched on every step.
void setOriginY(platform::View& view, double y) {
    if (view.frame().minY() != y) view.setFrameOrigin({view.frame().minX(), y});
}

} // namespace

// The offset as it is drawn: capped for the reply body, zero when not finite, and snapped to
// pixels. The cap works upward only: with a reach of 5, an offset of 12 is drawn as 5, while -8
// stays -8.
double Surface::rideOffset(const std::string& key) const {
    auto found = rides_.rides.find(key);
    if (found == rides_.rides.end()) return 0;
    double value = found->second.x;
    if (key == "replyBody") value = std::min(value, found->second.reach);
    if (!std::isfinite(value)) return 0;
    return snapPx(value);
}

// Plans the move from one layout to the next: controls present in both get an offset that holds
// their drawn place, and new or changed ones are set to fade in. It only fills the maps; stepRides
// advances them and applyRide draws them.
void Surface::kickRides(const Controls& old, const Controls& now, bool composeResize, bool carry) {
    // 1.
    if (carry) {
        kickCarriedRow(old, now);
        return;
    }
    // 2. and 3.
    const bool stack = now.count("threadScroll") || old.count("threadScroll") || composeResize;
    auto top = stack ? &Surface::stackTop : &Surface::pinnedTop;
    auto newTop = top(now);
    auto oldTop = top(old);
    if (!newTop || !oldTop) {
        clearRides();
        return;
    }
    // 4.
    if (stack && aboveTheStackMoved(old, now, *newTop)) {
        clearRides();
        return;
    }
    // 5.
    std::map<std::string, RideChannel> next;
    // Keys above the pinned block whose move is already ridden, so that step 13 does not fade them
    // in as well.
    std::set<std::string> kept;
    const double limit = *newTop - 0.5;
    const auto& rides = rides_.rides;
    // 6.
    if (!stack) {
        for (const auto& [key, frame] : now) {
            if (!(frame.minY() < limit) || !ridesInTheQuestion(key)) continue;
            auto before = old.find(key);
            if (before == old.end()) continue;
            // Outside the queued lines, a control must keep both its width and height within half
            // a point to ride; one that was reshaped is left to the fade in step 13.
            if (!queuedSlot(key) &&
                !(std::fabs(frame.height - before->second.height) < 0.5 && std::fabs(frame.width - before->second.width) < 0.5)) {
                continue;
            }
            carryOn(next, rides, key, frame.minY() - before->second.minY());
            kept.insert(key);
        }
    }
    // 7.
    auto oldBody = old.find("replyBody");
    auto newBody = now.find("replyBody");
    const bool bothBodies = oldBody != old.end() && newBody != now.end();
    if (!stack && bothBodies) {
        // The body's top edge has a channel apart from "replyBody", which moves the bottom edge.
        // When the top moves, the bottom's running channel is copied as it stands, because step 9
        // handles only a top that stayed.
        auto t = channelOr(rides, "replyBody.top");
        double moved = newBody->second.minY() - oldBody->second.minY();
        if (std::fabs(moved) >= moveThreshold) {
            t.x -= moved;
            kept.insert("replyBody");
            if (auto body = rides.find("replyBody"); body != rides.end()) next["replyBody"] = body->second;
        }
        if (t.x != 0 || t.v != 0) next["replyBody.top"] = t;
    }
    // 8.
    for (const auto& [key, frame] : now) {
        if (key == "replyBody" || frame.minY() < limit) continue;
        auto before = old.find(key);
        if (before != old.end()) {
            carryOn(next, rides, key, frame.minY() - before->second.minY());
        } else {
            rides_.arrivals[key] = -1;
        }
    }
    // 9.
    if (bothBodies && std::fabs(newBody->second.minY() - oldBody->second.minY()) < moveThreshold) {
        auto c = channelOr(rides, "replyBody");
        // Measures the bottom edge. If it goes from 300 to 340 the jump is -40 and the body starts
        // out 40 shorter; from 340 to 300 it is 40 and the body could start out 40 taller.
        double jump = c.x - (newBody->second.maxY() - oldBody->second.maxY());
        // The reach decides whether a body may be drawn taller than its layout. A compose resize
        // raises it to the jump, so the 40 shows in full and shrinks away. Otherwise it can only
        // fall: from a reach of 0 the body takes its shorter height at once.
        double reach = composeResize ? std::max({jump, c.reach, 0.0}) : std::min(c.reach, std::max(jump, 0.0));
        if (jump != 0 || c.v != 0) next["replyBody"] = {jump, c.v, reach};
    }
    // 10.
    auto oldField = old.find("typeField");
    auto newField = now.find("typeField");
    if (oldField != old.end() && newField != now.end()) {
        carryOn(next, rides, rowGrowthKey, newField->second.height - oldField->second.height);
    }
    // 11.
    for (const auto& [key, channel] : rides) {
        // Thread rows are not among the controls, so these channels are taken over unchanged;
        // kickDocRides plans them.
        if (hasPrefix(key, "doc.")) next[key] = channel;
    }
    rides_.rides = std::move(next);
    // 12.
    if (stack) {
        keepArrivalsOf(rides_.arrivals, now);
        return;
    }
    // 13.
    double riseTop = std::numeric_limits<double>::max();
    for (const auto& [key, frame] : now) {
        if (key == "replyBody" || frame.minY() < limit || rides_.arrivals.count(key)) continue;
        riseTop = std::min(riseTop, frame.minY() + channelOr(rides_.rides, key).x);
    }
    riseTop += 0.5;
    for (const auto& [key, frame] : now) {
        if (!(frame.minY() < limit)) continue;
        auto before = old.find(key);
        if ((before != old.end() && before->second == frame) || kept.count(key)) continue;
        if (key == "replyBody") {
            // The reply fades in only if it would start out overlapping the lower block. With the
            // limit at 340.5, a bottom at 380 overlaps and fades; riding at -40 its drawn bottom
            // is 340 and it stays visible. A positive offset is not counted.
            if (frame.maxY() + std::min(channelOr(rides_.rides, key).x, 0.0) > riseTop) rides_.arrivals[key] = -1;
        } else {
            rides_.arrivals[key] = -1;
        }
    }
    // 14.
    keepArrivalsOf(rides_.arrivals, now);
}

// Advances rides, departures and arrivals by dt and tells whether another step is needed. It draws
// nothing itself; applyRide does that.
bool Surface::stepRides(double dt) {
    // 1.
    bool moving = false;
    for (auto& [key, channel] : rides_.rides) {
        auto moved = springStep({channel.x, channel.v}, dt, spring_.springCurve);
        channel.x = moved.x;
        channel.v = moved.v;
        // The reach follows the offset down and never rises again. Once the spring swings below
        // zero it is 0, so a later swing back cannot draw the reply taller than its layout.
        channel.reach = std::min(std::max(moved.x, 0.0), channel.reach);
        if (std::fabs(moved.x) > stillDistance || std::fabs(moved.v) > stillSpeed) moving = true;
    }
    // 2.
    const bool departing = !rides_.departures.empty();
    for (auto& departure : rides_.departures) departure.p += dt / arrivalFadeSec;
    std::erase_if(rides_.departures, [](const Departure& d) { return d.p >= 1; });
    // 3.
    bool needsMore = departing || moving;
    // With nothing in motion and the height spring within half a point of its target, no cover
    // will move away any more, so waiting arrivals are released even if they still count as
    // covered.
    const bool heightSettled = !needsMore && std::fabs(spring_.cur[2] - spring_.target[2]) < 0.5;
    // 4.
    const double step = dt / arrivalFadeSec;
    for (auto& [key, value] : rides_.arrivals) {
        if (value < 0) {
            // The fade begins with its first step already made. If a step is 0.1 the value goes
            // from -1 to 0.1, then 0.2, and stops at 1; a long dt is capped at 1 straight away.
            if (heightSettled || arrivalUncovered(key)) value = std::min(step, 1.0);
            needsMore = true;
        } else if (value < 1) {
            value = std::min(value + step, 1.0);
            needsMore = true;
        }
    }
    // 5.
    return needsMore;
}

// Draws the current offsets and fades, always from the rest values and not from the last frame, so
// repeated calls do not add up. The early return needs the last pass to have been idle too: when
// rides end, one more full pass is needed to bring views back to rest.
void Surface::applyRide() {
    // 0.
    if (rides_.rides.empty() && rides_.arrivals.empty() && rides_.departures.empty() && !rides_.rideApplied) {
        syncWhisperChips();
        return;
    }
    const platform::View& content = *content_;
    // 1.
    for (auto& rest : rides_.pinnedRest) {
        if (!inContent(rest.view.get(), content)) continue;
        auto& view = *rest.view;
        if (rest.rides) {
            setOriginY(view, rest.restY + rideOffset(rest.key));
        } else {
            // A view above the stack that belongs to the reply follows its top edge, as the
            // bottom's channel would move it whenever the reply grows.
            auto channel = rides_.rides.find(rest.key == "replyBody" ? "replyBody.top" : rest.key);
            double o = 0;
            if (channel != rides_.rides.end() && std::isfinite(channel->second.x)) o = snapPx(channel->second.x);
            // The shifted mark allows one last write after the offset reaches 0; from then on the
            // view's position is left alone.
            if (o != 0 || rest.shifted) {
                setOriginY(view, rest.restY + o);
                rest.shifted = o != 0;
            }
        }
        auto arrival = rides_.arrivals.find(rest.key);
        if (arrival != rides_.arrivals.end()) {
            // Scales the view's own opacity: 0.8 halfway through a fade gives 0.4, and a waiting
            // -1 is clamped to 0. The faded mark sees to it that the full value is restored once
            // the arrival is gone.
            double alpha = rest.alpha * std::clamp(arrival->second, 0.0, 1.0);
            if (view.alphaValue() != alpha) view.setAlphaValue(alpha);
            rest.faded = true;
        } else if (rest.faded) {
            view.setAlphaValue(rest.alpha);
            rest.faded = false;
        }
    }
    // 2.
    for (const auto& rest : rides_.docRest) {
        if (!rest.view || !rest.view->superview()) continue;
        setOriginY(*rest.view, rest.restY + rideOffset(docRideKey(rest.key)));
    }
    // 3.
    auto* reply = reader_.replyScroll.get();
    if (reader_.replyRestFrame && inContent(reply, content)) {
        const auto rest = *reader_.replyRestFrame;
        setOriginY(*reply, rest.minY() + rideOffset("replyBody.top"));
        const double h = std::max(0.0, rest.height + rideOffset("replyBody"));
        if (reply->frame().width != rest.width || reply->frame().height != h) {
            std::optional<ReaderMetrics> before;
            // Measured before the resize, because the new height can change which scroll position
            // is the bottom.
            if (snapshot_.layout.replyNeedsScroll) before = replyRestMetrics();
            reply->setFrameSize({rest.width, h});
            // Only a reader who was at the end, within one point, is kept there. For a document of
            // 900 in a view of 300 the end is 600, so 599 still follows, while someone reading
            // further up is not moved.
            if (before && before->y >= std::max(before->docH - before->viewH, 0.0) - 1) {
                if (auto after = replyRestMetrics();
                    after && after->y < snapPx(std::max(after->docH - after->viewH, 0.0)) - 0.001) {
                    placeReplyReader(ReaderPlace::following());
                }
            }
        }
    }
    // 4.
    auto* compose = reader_.composeView ? reader_.composeView->enclosingScrollView() : nullptr;
    if (rides_.composeRestSize && inContent(compose, content)) {
        const double o = rideOffset(rowGrowthKey);
        const auto rest = *rides_.composeRestSize;
        if (auto* clip = dynamic_cast<ComposeClipView*>(&compose->contentView())) {
            // Set before the size changes, so the clip knows its resting height while the row is
            // drawn taller or shorter.
            clip->restHeight = o == 0 ? std::nullopt : std::optional<double>(rest.height);
        }
        platform::Size size{rest.width, std::max(0.0, rest.height + o)};
        if (compose->frame().width != size.width || compose->frame().height != size.height) compose->setFrameSize(size);
    }
    // 5.
    auto field = compose_.composeFieldView.lock();
    if (rides_.composeFieldRest && inContent(field.get(), content)) {
        platform::Size size{rides_.composeFieldRest->width,
                            std::max(0.0, rides_.composeFieldRest->height + rideOffset(rowGrowthKey))};
        if (field->frame().width != size.width || field->frame().height != size.height) field->setFrameSize(size);
    }
    // 6. and 7.
    view_->rideOffsets.clear();
    // Passes on the snapped offsets, the same values the real views use, so drawn controls and
    // views stay aligned to the pixel.
    for (const auto& entry : rides_.rides) view_->rideOffsets[entry.first] = rideOffset(entry.first);
    view_->arrivalAlpha.clear();
    for (const auto& [key, value] : rides_.arrivals) view_->arrivalAlpha[key] = std::clamp(value, 0.0, 1.0);
    // 8.
    view_->liveRowTop.reset();
    if (!rides_.rides.empty()) {
        if (auto field = view_->riding("typeField")) view_->liveRowTop = field->minY();
    }
    // 9.
    syncLift();
    // 10.
    view_->departures.clear();
    // Ink fades in a straight line with progress: 0.6 at half way is drawn as 0.3.
    for (const auto& d : rides_.departures) view_->departures.push_back({d.rect, d.text, d.ink * (1 - d.p)});
    // 11.
    view_->answerLiveTop.reset();
    if (!rides_.departures.empty() && inContent(reply, content)) view_->answerLiveTop = reply->frame().minY();
    // 12.
    rides_.rideApplied = !rides_.rides.empty() || !rides_.arrivals.empty() || !rides_.departures.empty();
    syncWhisperChips();
}

// Stops everything and puts the views back at once. The applied flag is left as it was, which is
// what lets applyRide run its restoring pass with empty maps.
void Surface::clearRides() {
    if (rides_.rides.empty() && rides_.arrivals.empty() && rides_.departures.empty() && !rides_.rideApplied) return;
    rides_.rides.clear();
    rides_.arrivals.clear();
    rides_.departures.clear();
    applyRide();
}

// Drops the motion without redrawing, unlike clearRides. Views keep their last frames until the
// next applyRide, which returns them to rest if the last pass had applied anything.
void Surface::endRideMotion() {
    rides_.rides.clear();
    rides_.arrivals.clear();
    rides_.departures.clear();
    landQueuedInk();
}

} // namespace notch
