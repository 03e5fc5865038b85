#include "hands-executor/cursor/VeskCursor.h"

#include "hands-executor/protocol/Failure.h"
#include "platform/ui/Workspace.h"

namespace hands {

using platform::Semaphore;

VeskCursor::VeskCursor(bool on, VeskCursorHost host) : host_(std::move(host)), isOn_(on) {}

VeskCursor::~VeskCursor() {
    if (clock_) host_.main.cancel(*clock_);
    if (arrival_) arrival_->signal();
}

void VeskCursor::glide(const std::optional<Rect>& box, std::int64_t generation, std::optional<std::int32_t> pid,
                       const std::optional<Rect>& window) {
    if (!isOn_) return;
    try {
        host_.cancellation.check(generation);
    } catch (const Failure&) {
        // A stale request leaves nothing on screen and no place to start from.
        onMain([this] { hide(false, false); });
        throw;
    }
    std::shared_ptr<Semaphore> arrival = onMain([&]() -> std::shared_ptr<Semaphore> {
        std::optional<Point> centre = box ? visibleCenter(*box) : std::nullopt;
        std::optional<VeskCursorPin> chosen = centre ? pin(*centre, pid, window) : std::nullopt;
        if (!chosen) {
            aim_.reset();
            hide(false, true);
            return nullptr;
        }
        mark(generation);
        return fly(*centre, *box, *chosen);
    });
    if (!arrival) return;

    double deadline = now() + veskCursorArrivalLimit;
    try {
        for (;;) {
            if (arrival->waitFor(veskCursorWaitSlice)) {
                host_.cancellation.check(generation);
                break;
            }
            host_.cancellation.check(generation);
            if (now() < deadline) continue;
            host_.main.post([this, alive = std::weak_ptr<int>(alive_)] {
                if (alive.lock()) deadlineStep();
            });
            host_.cancellation.check(generation);
            break;
        }
    } catch (const Failure&) {
        onMain([this] { hide(false, false); });
        throw;
    }
}

// The flight took too long: the arrow is put on the target, as if it had arrived.
void VeskCursor::deadlineStep() {
    if (!at_ || !aim_) return;
    trajectory_.reset();
    heading_ = VeskCursorMotion::rest;
    arrival_.reset();
    at_ = aim_->point;
    render();
}

void VeskCursor::ripple() {
    if (!isOn_) return;
    host_.main.post([this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.lock() || !at_) return;
        lastEffect_ = now();
        clickAge_ = 0;
        action_ = VeskCursorTheme::Action::click;
        actionTime_ = 0;
        if (aim_) {
            clickPoint_ = aim_->point;
            outlineAge_ = 0;
            placeOutline(aim_->box);
        } else {
            clickPoint_ = *at_;
        }
        placeRing();
        startClock();
        render();
    });
}

void VeskCursor::standAside() {
    if (!isOn_) return;
    onMain([this] { hide(false, true); });
}

void VeskCursor::end() {
    if (!isOn_) return;
    onMain([this] { hide(true, false); });
}

void VeskCursor::hide(bool fade, bool keep) {
    if (arrival_) std::exchange(arrival_, nullptr)->signal();
    if (!at_) {
        if (!keep) kept_.reset();
        return;
    }
    if (fade) {
        fading_ = true;
        keepWhenFaded_ = keep;
        return;
    }
    trajectory_.reset();
    heading_ = VeskCursorMotion::rest;
    // A fade that forgets the position wins over a later hide that would keep it.
    bool forgetting = fading_ && !keepWhenFaded_;
    kept_ = keep && !forgetting ? at_ : std::nullopt;
    at_.reset();
    pin_.reset();
    fading_ = false;
    clickAge_.reset();
    outlineAge_.reset();
    action_ = VeskCursorTheme::Action::idle;
    actionTime_ = 0;
    if (clock_) host_.main.cancel(*std::exchange(clock_, std::nullopt));
    for (auto* panel : {pointer_.get(), ring_.get(), outline_.get(), badge_.get()})
        if (panel) panel->orderOut();
}

void VeskCursor::mark(std::int64_t generation) {
    if (!at_ && generation != shownGeneration_) kept_.reset();
    shownGeneration_ = generation;
    lastEffect_ = now();
    ++effectsRunning_;
    // The work queue is busy with the request that moved the overlay, so this runs
    // only once that request has finished.
    host_.workQueue([this, alive = std::weak_ptr<int>(alive_)] {
        if (!alive.lock()) return;
        host_.main.post([this, alive] {
            if (!alive.lock()) return;
            --effectsRunning_;
            lastEffect_ = now();
        });
    });
    if (!pointer_) buildPanels();
}

std::shared_ptr<Semaphore> VeskCursor::fly(Point to, const Rect& box, const VeskCursorPin& chosen) {
    auto arrival = std::make_shared<Semaphore>(0);
    reduceMotion_ = host_.application.workspace().reduceMotion();
    if (!at_) {
        Point start;
        if (kept_) {
            start = *kept_;
        } else {
            Point seed = VeskCursorMotion::seed(to, displayBounds(to));
            start = VeskCursorMotion::tip(seed, VeskCursorMotion::rest);
        }
        at_ = start;
        heading_ = VeskCursorMotion::rest;
        badgeTime_ = 0;
    }
    fading_ = false;
    alpha_ = 1;
    trajectory_ = VeskCursorMotion::plan(*at_, heading_, to, box, reduceMotion_);
    motionTime_ = 0;
    action_ = VeskCursorTheme::Action::click;
    actionTime_ = 0;
    arrival_ = arrival; // an earlier flight's semaphore is dropped unsignalled
    aim_ = Aim{to, box};
    pin_ = chosen;
    repinAge_ = 0;
    ++flights_;
    startClock();
    tick(0);
    restack(nullptr);
    return arrival;
}

void VeskCursor::signal(std::shared_ptr<Semaphore> taken) {
    if (taken) taken->signal();
}

} // namespace hands
