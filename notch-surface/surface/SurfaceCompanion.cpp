// The companion design: its spring curves, the face frame and the companion clock.
#include "notch-surface/surface/Surface.h"

#include "notch-surface/layout/CompanionSizing.h"
#include "notch-surface/view/CompanionKit.h"
#include "notch-surface/wire/SpringStep.h"
#include "notch-surface/wire/RunMode.h"

#include <algorithm>
#include <cmath>

namespace notch {

namespace {

// This is the longest step one tick may take. After a stall of half a second the motion goes on by
// about 0.067 seconds instead of leaping.
constexpr double companionMaxStep = 1.0 / 15.0;
constexpr double earFadeSeconds = 0.12;
// This share applies per step, not per second. With a steady level of 1 the halo goes from 0 to
// 0.28 and then to about 0.48, so its speed follows the tick rate.
constexpr double haloSmoothing = 0.28;
constexpr double repaintMargin = 4;
constexpr double liveFieldFontSize = 14.5;

// An empty value matches no shape.
bool isOneOf(std::optional<CompanionDrawn> drawn, std::initializer_list<CompanionDrawn> shapes) {
    return drawn && std::find(shapes.begin(), shapes.end(), *drawn) != shapes.end();
}

// The order of the tests matters: hidden on either side wins over everything else. Going from
// hover to rest uses the hover curve, from status to rest the morph curve, and from nothing to
// hover also morph, since an empty start is none of the listed shapes.
CompanionMotion::Curve chosenCurve(std::optional<CompanionDrawn> from, std::optional<CompanionDrawn> to,
                                   const CompanionMotion& motion) {
    using enum CompanionDrawn;
    if (from == hidden || to == hidden) return motion.hide;
    if (isOneOf(to, {rest, status})) return from == hover ? motion.hover : motion.morph;
    if (to == hover) return isOneOf(from, {rest, hover, status}) ? motion.hover : motion.morph;
    if (to == live) return from == live ? motion.morph : motion.on;
    return motion.morph;
}

} // namespace

CompanionMotion::Curve Surface::companionCurve(std::optional<CompanionDrawn> from, std::optional<CompanionDrawn> to,
                                               const CompanionMotion& motion, bool reducedMotion) {
    auto curve = chosenCurve(from, to, motion);
    // For a unit mass, a damping of twice the root of the stiffness is critical, so the motion
    // settles without swinging past its target. A k of 400 gives a c of 40.
    if (reducedMotion) curve.c = 2 * std::sqrt(curve.k);
    return curve;
}

// At fold 0 the face keeps its place and size. At fold 1 it shrinks to 40 percent and its centre
// moves to half the full face width plus 6 from the notch's left edge, while its vertical centre
// stays. A face 40 wide becomes 16 wide around notch.minX() + 26, and the margin of 9 on each side
// makes the frame 34 wide.
platform::Rect Surface::companionFaceFrame(const platform::Rect& face, const platform::Rect& notch, double fold) {
    // The clamp keeps a fold that overshoots its range from growing the face or shrinking it
    // further.
    double f = std::clamp(fold, 0.0, 1.0);
    double scale = 1 - 0.6 * f;
    double midX = face.midX() + (notch.minX() + face.width / 2 + 6 - face.midX()) * f;
    double width = face.width * scale;
    double height = face.height * scale;
    platform::Rect scaled{midX - width / 2, face.midY() - height / 2, width, height};
    return scaled.insetBy(-9, -9);
}

// Something steps the motions either in the normal run mode or when a film turn queue exists, even
// an empty one.
bool Surface::hasSpringClock() const { return runMode == RunMode::normal || clocks_.filmTurnQueue.has_value(); }

void Surface::syncCompanion() {
    auto& face = *view_->faceView;
    const auto drawn = snapshot_.layout.companion;
    // Without a companion shape, its state is cleared here, the last ear rectangle included, so a
    // later companion does not fade from an old label.
    if (!drawn) {
        face.setHidden(true);
        dropCompanionLiveField();
        companionTimer_.stop();
        view_->cmpEarText.clear();
        view_->cmpEarSwap = 1;
        clocks_.cmpLastEarRect.reset();
        syncLogoDriver();
        return;
    }
    const auto& cv = view_->companionView;
    const bool reduced = tokens_.reducedMotion;
    // Offline, without a film to step them, every companion motion lands at once.
    const bool landsAtOnce = !hasSpringClock();

    face.reducedMotion = reduced;
    face.overlay = cv ? cv->faceOverlay() : std::nullopt;
    face.unread = isOneOf(drawn, {CompanionDrawn::rest, CompanionDrawn::hover, CompanionDrawn::status}) && cv &&
                  (cv->unread || cv->badge > 0);
    // The muted look needs a live phase as well as the muted flag.
    face.muted = cv && cv->muted && !cv->livePhase.empty();
    face.haloOn = *drawn == CompanionDrawn::live;

    double foldTarget = *drawn == CompanionDrawn::hidden ? 1 : 0;
    // Only a change of target acts, so repeated syncs neither restart the spring nor disturb a
    // fold under way.
    if (foldTarget != companion_.faceFoldTarget) {
        companion_.faceFoldTarget = foldTarget;
        if (reduced || landsAtOnce) {
            companion_.faceFold = foldTarget;
            companion_.faceFoldVel = 0;
        } else {
            startSpring();
        }
    }
    positionFace();

    auto [earText, earIsLine] = LayoutEngine::cmpEarText(drawn, cv, snapshot_.state, tokens_);
    if (earText != view_->cmpEarText || earIsLine != view_->cmpEarIsLine) {
        // A fade runs if either the old or the new text has something to show, so a label can also
        // fade in from nothing or out to nothing.
        bool fades = hasSpringClock() && !reduced && (!view_->cmpEarText.empty() || !earText.empty());
        if (fades) {
            view_->cmpEarWas = view_->cmpEarText;
            view_->cmpEarWasIsLine = view_->cmpEarIsLine;
            // cmpLastEarRect still holds the place from the previous sync here, which is where the
            // old text was drawn.
            view_->cmpEarWasRect = clocks_.cmpLastEarRect;
            view_->cmpEarSwap = 0;
        } else {
            view_->cmpEarSwap = 1;
        }
        view_->cmpEarText = earText;
        view_->cmpEarIsLine = earIsLine;
    }
    // This has to follow the text comparison above, or the old text would fade out at the new
    // text's place.
    clocks_.cmpLastEarRect = snapshot_.layout.control("cmp.earText");
    if (landsAtOnce) face.setNeedsDisplay(true);

    const std::string word = cv && cv->dict ? "dict" : "type";
    auto segment = snapshot_.layout.control("cmp.sw.seg");
    auto tab = snapshot_.layout.control("cmp.sw." + word);
    if (*drawn == CompanionDrawn::panel && segment && tab) {
        // The thumb is measured from the segment's left edge, so it moves along with the segment.
        // A tab at 120 in a segment at 100 gives 20.
        view_->cmpThumbToX = tab->minX() - segment->minX();
        view_->cmpThumbToW = tab->width;
        // The first sync of a panel places the thumb; later ones let it slide.
        if (!view_->cmpThumbKey || landsAtOnce) {
            view_->cmpThumbX = view_->cmpThumbToX;
            view_->cmpThumbW = view_->cmpThumbToW;
            view_->cmpThumbVX = 0;
            view_->cmpThumbVW = 0;
        }
        view_->cmpThumbKey = word;
    } else {
        // Forgetting the key when the panel goes makes the next panel place its thumb at once
        // instead of sliding it from an old position.
        view_->cmpThumbKey.reset();
    }

    if (auto field = snapshot_.layout.control("cmp.live.field")) {
        buildCompanionLiveField(*field);
    } else {
        dropCompanionLiveField();
    }
    syncCompanionClock();
    view_->setNeedsDisplay(true);
    syncLogoDriver();
}

void Surface::buildCompanionLiveField(const platform::Rect& rect) {
    // The field is made once and kept, so later syncs only renew its frame, font, colours and
    // placeholder.
    if (!cmpLiveField_) {
        auto field = std::make_shared<KeyGrabField>(rect);
        field->surface = this;
        field->delegate = this;
        field->isBezeled = false;
        field->drawsBackground = false;
        field->usesSingleLineMode = true;
        field->setAccessibilityLabel(tokens_.a11y("cmpLiveField", "Type while talking"));
        view_->addSubview(field, platform::View::Place::below, view_->faceView.get());
        cmpLiveField_ = field;
        if (runMode == RunMode::normal) {
            // The keyboard comes on the next turn, once the field is in the window.
            std::weak_ptr<KeyGrabField> made = field;
            // The field can be dropped or replaced before the posted turn runs. The weak pointer
            // and the comparison with the current field keep the keyboard from going to an old
            // one.
            loop_.post(weakly([made](Surface& s) {
                auto live = made.lock();
                if (live && live == s.cmpLiveField_) s.beginKey(*live);
            }));
        }
    }
    auto& field = *cmpLiveField_;
    field.setFrame(rect);
    field.font = tokens_.uiFont(liveFieldFontSize, platform::FontWeight::regular);
    field.textColor = CompanionKit::cmpInk();
    field.setPlaceholderString(tokens_.str("cmp.typeInCall", "Type or paste a link. The call keeps going."));
    field.placeholderColor = platform::Color::grey(1, 0.38);
}

void Surface::dropCompanionLiveField() {
    if (!cmpLiveField_) return;
    const platform::View* responder = window_->firstResponder();
    const platform::View* editor = cmpLiveField_->currentEditor();
    // The field gives up the keyboard before it goes, whether it or its editor holds it.
    if (responder == editor || responder == cmpLiveField_.get()) endKeyIfNeeded();
    cmpLiveField_->removeFromSuperview();
    cmpLiveField_.reset();
}

void Surface::syncCompanionClock() {
    // The timer runs only in the normal mode, with a companion shape and while the presence is not
    // hidden. Outside that mode stepCompanionClock needs another caller.
    if (runMode != RunMode::normal || !snapshot_.layout.companion || presence_.hidden) {
        companionTimer_.stop();
        return;
    }
    // A running timer keeps its last tick, so a sync between two ticks does not swallow elapsed
    // time.
    if (companionTimer_.running()) return;
    // The time stamp is renewed before the start, otherwise the first step would include the whole
    // pause since the last tick.
    clocks_.companionLastTick = loop_.clock().mediaTime();
    companionTimer_.start(weakly([](Surface& s) { s.companionTick(); }));
}

void Surface::stopCompanionClock() { companionTimer_.stop(); }

void Surface::companionTick() {
    double now = loop_.clock().mediaTime();
    double dt = std::min(now - clocks_.companionLastTick, companionMaxStep);
    clocks_.companionLastTick = now;
    // The timer stops itself once a step reports no motion, and a later syncCompanion can start it
    // again.
    if (!stepCompanionClock(dt, now)) companionTimer_.stop();
}

// The live shape always counts as moving. An unfinished ear fade or thumb slide counts in any
// shape, while a working status counts only for rest, hover and status, and not under reduced
// motion.
bool Surface::companionMoving() const {
    const auto drawn = snapshot_.layout.companion;
    if (!drawn) return false;
    if (view_->cmpEarSwap < 1 || view_->cmpThumbMoving() || *drawn == CompanionDrawn::live) return true;
    if (!isOneOf(drawn, {CompanionDrawn::rest, CompanionDrawn::hover, CompanionDrawn::status})) return false;
    const auto& cv = view_->companionView;
    return cv && cv->statusKind == CompanionView::StatusKind::working && !tokens_.reducedMotion;
}

// The step depends on `dt` alone; `now` is the caller's clock, kept for the film recorder.
bool Surface::stepCompanionClock(double dt, double /*now*/) {
    const auto drawn = snapshot_.layout.companion;
    if (!drawn) return false;
    auto& face = *view_->faceView;
    view_->cmpTime += dt;
    if (runMode != RunMode::normal && !tokens_.reducedMotion) face.motionTime += dt;
    // Motion is judged before anything advances, so the step that finishes a fade still returns
    // true and one more tick follows.
    bool moving = companionMoving();

    if (view_->cmpEarSwap < 1) {
        // Progress is linear over 0.12 seconds. At 60 steps a second each adds about 0.139, so the
        // eighth step reaches 1.
        view_->cmpEarSwap = std::min(view_->cmpEarSwap + dt / earFadeSeconds, 1.0);
        if (view_->cmpEarSwap >= 1) {
            view_->cmpEarWas.clear();
            view_->cmpEarWasRect.reset();
        }
    }
    if (face.haloOn) {
        face.setNeedsDisplay(true);
        moving = true;
    }

    const auto& controls = snapshot_.layout.controls;
    platform::Rect thumbRegion;
    bool thumbStepped = false;
    if (view_->cmpThumbMoving()) {
        auto curve = tokens_.motion.morph;
        if (tokens_.reducedMotion) curve.c = 2 * std::sqrt(curve.k);
        // The spring works on the distance to the target with 0 as its rest, so the target is
        // subtracted going in and added back coming out.
        auto x = springStep({view_->cmpThumbX - view_->cmpThumbToX, view_->cmpThumbVX}, dt, curve);
        auto w = springStep({view_->cmpThumbW - view_->cmpThumbToW, view_->cmpThumbVW}, dt, curve);
        view_->cmpThumbX = view_->cmpThumbToX + x.x;
        view_->cmpThumbVX = x.v;
        view_->cmpThumbW = view_->cmpThumbToW + w.x;
        view_->cmpThumbVW = w.v;
        // Once the thumb counts as resting, it is put exactly on the target and its speeds are
        // zeroed, so no small remainder is left to keep the clock running.
        if (!view_->cmpThumbMoving()) {
            view_->cmpThumbX = view_->cmpThumbToX;
            view_->cmpThumbW = view_->cmpThumbToW;
            view_->cmpThumbVX = 0;
            view_->cmpThumbVW = 0;
        }
        thumbStepped = true;
        moving = true;
        if (auto segment = snapshot_.layout.control("cmp.sw.seg")) thumbRegion = *segment;
        // The segment may be riding away from its layout frame, so the repaint covers both places.
        if (auto riding = view_->riding("cmp.sw.seg")) thumbRegion = thumbRegion.united(*riding);
    }

    if (*drawn == CompanionDrawn::live) {
        // No recorded level counts as silence, and the halo then sinks gradually towards 0.
        double level = view_->waveLevels.empty() ? 0 : std::clamp(view_->waveLevels.back(), 0.0, 1.0);
        face.haloAmp += (level - face.haloAmp) * haloSmoothing;
    }

    auto control = [&](const std::string& key) {
        auto found = controls.find(key);
        return found == controls.end() ? platform::Rect{} : found->second;
    };
    platform::Rect region = control("cmp.ear");
    for (const char* key : {"cmp.earR", "cmp.live.cap", "cmp.ptt.words"}) region = region.united(control(key));
    if (*drawn == CompanionDrawn::live && view_->companionView) {
        const auto& cards = view_->companionView->liveCards;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            // Only the icons of cards that are working are added to the repaint region.
            if (cards[i].working) region = region.united(control("cmp.card." + std::to_string(i) + ".icon"));
        }
    }
    if (view_->cmpEarWasRect) region = region.united(*view_->cmpEarWasRect);
    if (thumbStepped) region = region.united(thumbRegion);
    // If none of these controls has an area, the whole view is repainted instead of nothing.
    if (region.isEmpty()) {
        view_->setNeedsDisplay(true);
    } else {
        // The negative inset widens the region by 4 on each side.
        view_->setNeedsDisplayInRect(region.insetBy(-repaintMargin, -repaintMargin));
    }
    return moving;
}

// This puts the ear, thumb and fold at their end values without stepping them, so no fade or slide
// is left halfway. The companion time and the halo level keep their values.
void Surface::settleCompanionForLab() {
    if (!snapshot_.layout.companion) return;
    view_->cmpEarSwap = 1;
    view_->cmpEarWas.clear();
    view_->cmpEarWasRect.reset();
    view_->cmpThumbX = view_->cmpThumbToX;
    view_->cmpThumbW = view_->cmpThumbToW;
    view_->cmpThumbVX = 0;
    view_->cmpThumbVW = 0;
    companion_.faceFold = companion_.faceFoldTarget;
    companion_.faceFoldVel = 0;
    view_->faceView->setNeedsDisplay(true);
    positionFace();
    view_->setNeedsDisplay(true);
}

} // namespace notch
