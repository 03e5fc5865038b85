// The overlay's 60 Hz frame clock: each tick replays the flight, reports arrival,
// ages the effects, watches the person's mouse, refreshes the pin, fades when idle,
// and draws the frame in one transaction without implicit animation.
#include "hands-executor/cursor/VeskCursor.h"

#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hands {

namespace {

using platform::AffineTransform;
namespace theme = VeskCursorTheme;

// Caps how far one frame may advance: after a stall of 0.4 s the flight and the effects move on by
// 0.05 s instead of jumping to their end.
constexpr double longestStep = 0.05;
constexpr double longestActionTime = 86400;
constexpr double hoverReach = 34.44;

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

// Calling this while the clock runs changes nothing, so lastTick_ is not disturbed between two
// frames.
void VeskCursor::startClock() {
    if (clock_) return;
    // Starts the first interval here, so that the first tick does not count the time the clock
    // stood still.
    lastTick_ = now();
    clock_ = host_.main.addTimer(
        veskCursorFrame,
        [this, alive = std::weak_ptr<int>(alive_)] {
            if (!alive.lock()) return;
            double t = now();
            double dt = t - lastTick_;
            lastTick_ = t;
            tick(dt);
        },
        platform::RunLoop::commonModes, veskCursorFrameLeeway);
}

// Advances the state in a fixed order: flight, effects, hover, pin, fade, then drawing. The later
// steps use the position the flight has just set, and each exit after the flight step passes
// `taken` to signal().
void VeskCursor::tick(double dt) {
    if (!at_) return;
    // The work this overlay was shown for is stale, so it goes without a fade and its position is
    // forgotten.
    if (host_.cancellation.current() != shownGeneration_) {
        hide(false, false);
        return;
    }
    // A dt that is not finite counts as 0 and a negative one is raised to 0, so no age or flight
    // time runs backwards.
    double s = std::clamp(std::isfinite(dt) ? dt : 0.0, 0.0, longestStep);

    // Holds the arrival until render() or hide() has run, so that the waiting glide goes on only
    // after this tick has updated the overlay.
    std::shared_ptr<platform::Semaphore> taken;
    if (trajectory_) {
        motionTime_ += s;
        auto sample = trajectory_->sample(motionTime_);
        at_ = Point{sample.x, sample.y};
        heading_ = sample.heading;
        // Arrival is tested apart from the end of the flight, as the arrow may still be turning
        // back to rest after it is released. The move empties arrival_, so it is reported once.
        if (motionTime_ >= trajectory_->release()) taken = std::move(arrival_);
        if (motionTime_ >= trajectory_->duration()) {
            // Takes the planned last heading, which finish() sets to exactly rest, instead of
            // whatever the last sampled moment gave.
            heading_ = trajectory_->samples.empty() ? heading_ : trajectory_->samples.back().heading;
            trajectory_.reset();
        }
    }

    // The age advances inside the test; an unset age stops at the first operand and stays unset.
    if (clickAge_ && (*clickAge_ += s) >= theme::clickEffects) clickAge_.reset();
    if (outlineAge_ && (*outlineAge_ += s) >= theme::outlineFade) outlineAge_.reset();
    actionTime_ = std::min(longestActionTime, actionTime_ + s);
    if (action_ == theme::Action::click && actionTime_ >= theme::duration(theme::Action::click)) {
        action_ = theme::Action::idle;
        actionTime_ = 0;
    }
    badgeTime_ = std::min(2.4, badgeTime_ + s);

    // Asking for the mouse goes to the window server, so it is done at intervals and badgeHovered_
    // keeps the last answer in between.
    hoverPoll_ += s;
    if (hoverPoll_ >= theme::hoverPoll) {
        hoverPoll_ = 0;
        auto mouse = personPointer();
        // Near means within hoverReach of the arrow's anchor or over the badge's pill, whether or
        // not the badge is on screen at the moment.
        badgeHovered_ = mouse && (distance(*mouse, VeskCursorMotion::anchor(*at_, heading_)) <= hoverReach ||
                                  (badge_ && pill(*at_, badge_->frame().size()).contains(*mouse)));
    }

    repinAge_ += s;
    if (repinAge_ >= theme::repin) {
        repinAge_ = 0;
        if (pin_ && pin_->window) {
            auto owner = pin_->owner;
            // Looks for the same window by number first, to pick up a changed level. If it has
            // gone, another window of the same owner under the arrow will do; failing that, the
            // overlay hides but keeps its position for the next glide.
            auto fresh = pin(*pin_->window, owner);
            if (!fresh) fresh = pin(*at_, owner, std::nullopt);
            if (!fresh) {
                hide(false, true);
                signal(std::move(taken));
                return;
            }
            pin_ = fresh;
        }
        // Passing null shows nothing new: only panels already visible are put back above the
        // target.
        restack(nullptr);
    }

    // Idle time runs from lastEffect_, and a running effect holds the fade off however old that
    // is.
    if (!fading_ && effectsRunning_ <= 0 && now() - lastEffect_ >= veskCursorIdle) {
        // Releases a glide that is still waiting before the fade starts, so it does not wait out
        // its limit for an arrow that is leaving. The exchange clears the member first.
        if (arrival_) std::exchange(arrival_, nullptr)->signal();
        fading_ = true;
        keepWhenFaded_ = true;
    }
    if (fading_) {
        // With the look's fade of 0.18 s and frames of 1/60 s, alpha drops by about 0.093 a frame
        // and reaches 0 on the eleventh.
        alpha_ = std::max(0.0, alpha_ - s / look_.fade);
        if (alpha_ <= 0) {
            hide(false, keepWhenFaded_);
            signal(std::move(taken));
            return;
        }
    }

    // Panels whose effect has run out leave the screen here, since render() skips an outline
    // without an age and merely hides the ring's line.
    if (!outlineAge_ && outline_ && outline_->isVisible()) outline_->orderOut();
    if ((!clickAge_ || *clickAge_ >= theme::rippleLength) && ring_ && ring_->isVisible()) ring_->orderOut();
    render();
    signal(std::move(taken));
}

void VeskCursor::render() {
    if (!at_ || !pointer_) return;
    const Point at = *at_;
    const double H = mainHeight();
    moveTo(*pointer_, origin(theme::hotspotInPanel, pointer_->frame().size(), at));
    if (!pointer_->isVisible()) restack(pointer_.get());
    const Rect& pf = pointer_->frame();
    // The arrow's tip in the panel's own points, y down. The panel's origin is rounded to whole
    // points, so the fraction is kept here: a tip at x 100.4 in a panel at x 80 is drawn at 20.4,
    // and slow motion stays smooth.
    const Point L{at.x - pf.x, at.y - (H - pf.y - pf.height)};
    const double f = theme::frame(action_, actionTime_, reduceMotion_);

    // What moves with the arrow; all still when the person asked for reduced motion.
    double fx = 0, fy = 0, fr = 0;
    bool glowShown = false;
    double glowStrength = 0, glowSize = 0;
    Point glowCentre;
    bool ringShown = false;
    double ringWidth = 0, ringRadius = 0, ringOpacity = 0;
    double q = 0;
    if (!reduceMotion_) {
        auto drift = theme::floatOffset(actionTime_);
        fx = drift.offset.x * theme::unit;
        fy = drift.offset.y * theme::unit;
        fr = drift.angle;
        if (trajectory_ && motionTime_ < trajectory_->duration()) {
            Point v = trajectory_->velocity(motionTime_);
            double speed = std::hypot(v.x, v.y);
            // At 1000 points a second this gives a strength of 0.14, a glow 9 points behind the
            // anchor and a size of 37.2; strength stops growing at 3000. The threshold below also
            // keeps the division by speed away from zero.
            glowStrength = std::min(0.42, 0.00014 * speed);
            if (glowStrength > 0.02) {
                double r = std::min(18.0, 0.009 * speed);
                Point anchor = VeskCursorMotion::anchor(at, heading_);
                glowCentre = {anchor.x - r * v.x / speed, anchor.y - r * v.y / speed};
                glowSize = 30 * (1 + std::min(0.44, 0.00024 * speed));
                glowShown = true;
            }
        }
        if (clickAge_ && *clickAge_ < theme::rippleLength) {
            // p falls from 1 to 0 over the ripple. Halfway, the ring is 3 points wide, has a
            // radius of 46.5 and an opacity of 0.375.
            double p = 1 - *clickAge_ / theme::rippleLength;
            ringShown = true;
            ringWidth = 1 + 4 * p;
            ringRadius = 8 + 44 * (1 - p * p * p);
            ringOpacity = 0.75 * p;
        }
        if (clickAge_) {
            // The arrow shrinks to full squish in 0.05 s and holds it until 0.09 s. It then
            // springs back along a cosine that reaches zero at w = 1/3, about 0.163 s after the
            // click; the clamp keeps q at 0 from there.
            if (*clickAge_ < 0.09) {
                q = theme::squish * std::min(1.0, *clickAge_ / 0.05);
            } else {
                double w = (*clickAge_ - 0.09) / 0.22;
                q = theme::squish * std::max(0.0, std::cos(1.5 * std::numbers::pi * std::min(1.0, w))) * std::max(0.0, 1 - w);
            }
        }
    }

    platform::Transaction transaction(host_.application.animator(), true);
    pointerArt_->setOpacity(alpha_);
    art_->position = L;
    // The artwork is drawn in its rest pose, so rest is subtracted from the heading and a settled
    // arrow has no turn but the drift's.
    art_->setAffineTransform(AffineTransform::scale(1 - q, 1 - q)
                                 .concatenated(AffineTransform::rotation(fr + heading_ - VeskCursorMotion::rest))
                                 .concatenated(AffineTransform::translation(fx * (1 - q), fy * (1 - q))));
    pointerGroup_->setAffineTransform(theme::pointerTransform(action_, f));
    if (auto cue = theme::cueState(action_, f)) {
        clickCue_->hidden = false;
        clickCue_->setAffineTransform(cue->transform);
        clickCue_->setOpacity(cue->opacity);
    } else {
        clickCue_->hidden = true;
    }
    glow_->hidden = !glowShown;
    if (glowShown) {
        glow_->bounds = {0, 0, 2 * glowSize, 2 * glowSize};
        // The glow is a sibling of the arrow's layer, so its offset from the tip is added to L and
        // does not turn or shrink with the arrow.
        glow_->position = {L.x + glowCentre.x - at.x, L.y + glowCentre.y - at.y};
        glow_->setOpacity(glowStrength);
    }

    if (ring_ && ringArt_) {
        ringArt_->setOpacity(alpha_);
        ringLine_->hidden = !ringShown;
        if (ringShown) {
            // The ring is centred on the stored click point, so it stays there if the arrow moves
            // on. Subtracting the panel's real corner restores the fraction lost to rounding.
            Point corner = globalPoint(*ring_, {0, 0});
            Point c{clickPoint_.x - corner.x, clickPoint_.y - corner.y};
            ringLine_->path.removeAll();
            ringLine_->path.addEllipse({c.x - ringRadius, c.y - ringRadius, 2 * ringRadius, 2 * ringRadius});
            ringLine_->lineWidth = ringWidth;
            ringLine_->strokeColor = theme::color(look_.effect(), ringOpacity);
        }
    }

    if (outlineArt_ && outlineAge_) {
        outlineArt_->setOpacity(alpha_);
        double a = std::min(1.0, *outlineAge_ / theme::outlineFade);
        // Squaring makes the outline fade quickly at first: halfway through, k is 0.25 and the
        // stroke's alpha about 0.23.
        double k = (1 - a) * (1 - a);
        outlineBox_->fillColor = theme::color(look_.highlight, k * 20 / 255);
        outlineBox_->strokeColor = theme::color(look_.highlight, k * 230 / 255);
    }

    if (badge_ && badgeArt_) {
        // Hovering, or a badge time within the hold, shows the badge in full; otherwise
        // badgeAlpha() decides.
        double b = !badgeHovered_ && badgeTime_ > theme::badgeHold ? theme::badgeAlpha(badgeTime_) : 1;
        badgeArt_->setOpacity(alpha_ * b);
        if (b <= 0.001) {
            if (badge_->isVisible()) badge_->orderOut();
        } else {
            platform::Size size = badge_->frame().size();
            Rect R = pill(at, size);
            // Puts the pill's corner badgeSpread inside the panel, which leaves a margin around
            // it.
            moveTo(*badge_, origin({theme::badgeSpread, theme::badgeSpread}, size, R.origin()));
            if (!badge_->isVisible()) restack(badge_.get());
        }
    }
}

} // namespace hands
