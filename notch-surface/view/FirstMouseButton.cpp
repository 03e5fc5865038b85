/*
 * Drives a button's hover wash and press look, painting on its layer or fading its alpha. Hover
 * changes are recorded even while a press is held or latched, but painted only when neither is; a
 * release in the fill style then reads the recorded hover to choose its background. Mouse events
 * and tracking-area updates feed setHovered, and the two mouse button handlers wrap the base
 * button's handling in setPressHeld.
 */
#include "notch-surface/view/FirstMouseButton.h"

#include "platform/gfx/AffineTransform.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Event.h"
#include "platform/ui/TimingFunction.h"
#include "platform/ui/TrackingArea.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace notch {

FirstMouseButton::FirstMouseButton(const platform::Rect& frame) : platform::Button(frame) {}

platform::Color FirstMouseButton::halfWash(const platform::Color& color) {
    return color.withAlpha(color.alpha * hoverFillFraction);
}

// Grounds above half opacity step a tenth towards the opposite end, judged by their brightest
// channel: an opaque grey of 0.2 goes towards white. Any other ground gets half the press fill, so
// a fill of alpha 0.14 washes at 0.07.
platform::Color FirstMouseButton::hoverWash(const std::optional<platform::Color>& ground, const platform::Color& pressFill) {
    if (ground && ground->alpha > 0.5) {
        double brightness = std::max({ground->red, ground->green, ground->blue});
        auto towards = brightness > 0.5 ? platform::Color::black() : platform::Color::white();
        return ground->blended(hoverGroundStep, towards).value_or(*ground);
    }
    return halfWash(pressFill);
}

void FirstMouseButton::restoreGround() {
    // Without a painted wash the saved ground may be stale, and writing it back would overwrite
    // the current background.
    if (!hoverPainted) return;
    hoverPainted = false;
    if (layer()) layer()->setBackgroundColor(hoverRestGround);
}

void FirstMouseButton::setHovered(bool on) {
    // A disabled button refuses to gain the hover but can still lose it.
    if (on == hovered || (on && !isEnabled())) return;
    hovered = on;
    if (pressHeld || pressLatched) return;
    if (!on) {
        restoreGround();
        return;
    }
    // Must be read before painting, or the wash itself would be saved as the ground to restore.
    hoverRestGround = layer() ? layer()->backgroundColor() : std::nullopt;
    hoverPainted = true;
    if (layer()) layer()->setBackgroundColor(hoverWash(hoverRestGround, pressFillColor));
}

void FirstMouseButton::clearHover() {
    hovered = false;
    restoreGround();
}

void FirstMouseButton::dipTo(double alpha, double duration) {
    platform::Animator* animator = window() ? window()->animator() : nullptr;
    if (pressReducedMotion || !animator) {
        setAlphaValue(alpha);
        return;
    }
    animateAlphaValue(alpha, duration, platform::TimingFunction::easeOut(), *animator);
}

void FirstMouseButton::setPressHeld(bool held) {
    // A second hold would record the dipped alpha as the resting one. A latched button ignores the
    // release, so letting it go means clearing pressLatched first and then calling
    // setPressHeld(false).
    if (held == pressHeld || (!held && pressLatched)) return;
    pressHeld = held;
    if (pressStyle == PressStyle::fill) {
        if (!layer()) return;
        if (held) {
            layer()->setBackgroundColor(pressFillColor);
        } else if (hovered) {
            // The fill style goes back to a clear layer, so clear is recorded as the ground that a
            // later hover exit restores.
            hoverRestGround = platform::Color::clear();
            hoverPainted = true;
            layer()->setBackgroundColor(halfWash(pressFillColor));
        } else {
            layer()->setBackgroundColor(platform::Color::clear());
        }
        return;
    }
    double target = pressRestAlpha;
    if (held) {
        // Captured at press time, so a button resting at 0.8 dips to 0.496 and returns to 0.8.
        pressRestAlpha = alphaValue();
        target = pressRestAlpha * pressDipAlpha;
    }
    dipTo(target, held ? pressDuration : releaseDuration);
    const auto b = bounds();
    if (pressReducedMotion || !layer() || !(b.width > 1) || !(b.height > 1)) return;
    if (!held) {
        layer()->setAffineTransform(platform::AffineTransform::identity());
        return;
    }
    // Shrinks about the centre whatever the layer's anchor point.
    const auto anchor = layer()->anchorPoint;
    // With the anchor at x = 0 and a width of 100, the shift is 0.5 * 100 * 0.035 = 1.75, leaving
    // equal margins beside the 96.5 wide result. A centred anchor needs no shift.
    layer()->setAffineTransform(platform::AffineTransform{pressScale, 0, 0, pressScale,
                                                          (0.5 - anchor.x) * b.width * (1 - pressScale),
                                                          (0.5 - anchor.y) * b.height * (1 - pressScale)});
}

void FirstMouseButton::updateTrackingAreas() {
    if (hoverArea) removeTrackingArea(*hoverArea);
    namespace T = platform::TrackingOptions;
    hoverArea = addTrackingArea({}, T::mouseEnteredAndExited | T::activeInActiveApp | T::inVisibleRect).id;
    // A button rebuilt under a resting pointer takes the hover without waiting
    // for the pointer to move.
    if (!window() || !isEnabled()) return;
    auto inside = bounds().contains(convertFrom(window()->mouseLocationOutsideOfEventStream(), nullptr));
    setHovered(inside);
}

void FirstMouseButton::mouseEntered(const platform::Event&) { setHovered(true); }

void FirstMouseButton::mouseExited(const platform::Event&) {
    if (!hovered) return;
    hovered = false;
    if (pressHeld || pressLatched) return;
    restoreGround();
}

// The held look comes before the action and goes after it, so an action that
// latches the button keeps the look.
void FirstMouseButton::mouseDown(const platform::Event& event) {
    // Remembered for the release, so a button disabled in the meantime still drops its held look.
    pressedAtDown_ = isEnabled();
    if (pressedAtDown_) setPressHeld(true);
    platform::Button::mouseDown(event);
}

void FirstMouseButton::mouseUp(const platform::Event& event) {
    platform::Button::mouseUp(event);
    if (pressedAtDown_) setPressHeld(false);
    pressedAtDown_ = false;
}

} // namespace notch
