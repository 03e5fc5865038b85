/*
 * Keeps a layer's model properties apart from what it shows, and works out the shown values on
 * demand from the stored animations at a media time. A property setter reads the value shown now,
 * writes the model, and may then add an implicit animation from the one to the other. Presentation
 * copies the model and lays the animations over that copy in the order added, so an animation
 * never alters the model. Sublayers are owned by shared pointers while the pointer back up is
 * plain, so whatever takes a sublayer out must also clear that pointer.
 */
#include "platform/ui/Layer.h"

#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

std::optional<LayerValue> layerValue(const LayerProperties& p, std::string_view keyPath) {
    if (keyPath == "opacity") return p.opacity;
    if (keyPath == "cornerRadius") return p.cornerRadius;
    if (keyPath == "borderWidth") return p.borderWidth;
    if (keyPath == "borderColor") return p.borderColor;
    if (keyPath == "backgroundColor") return p.backgroundColor.value_or(Color::clear());
    if (keyPath == "transform") return p.transform;
    // The length of the transformed x axis, so a rotation does not change it: a = 3 and b = 4 read
    // as 5.
    if (keyPath == "transform.scale") return std::hypot(p.transform.a, p.transform.b);
    return std::nullopt;
}

namespace {

// The transform with its linear part scaled so that its x axis has length `scale`.
AffineTransform withScale(AffineTransform t, double scale) {
    double now = std::hypot(t.a, t.b);
    // A collapsed x axis has no direction to keep and would divide by zero below, so a plain
    // uniform scale replaces the linear part and the translation stays. Written as a negation, the
    // test also catches NaN.
    if (!(now > 0)) return {scale, 0, 0, scale, t.tx, t.ty};
    double f = scale / now;
    t.a *= f;
    t.b *= f;
    t.c *= f;
    t.d *= f;
    return t;
}

// A transform as a translation, a rotation and a scale with shear, so that a
// turn in between two transforms turns rather than shrinking through the middle.
struct Decomposed {
    double tx, ty, angle, sx, sy, shear;
};

// The angle is that of the x axis. Turning the y axis (c, d) back by it gives (shear, sy), so a
// mirrored transform comes out with a negative sy: a = 1, d = -1 yields angle 0, sx 1, sy -1.
std::optional<Decomposed> decompose(const AffineTransform& t) {
    double sx = std::hypot(t.a, t.b);
    if (!(sx > 0)) return std::nullopt;
    double angle = std::atan2(t.b, t.a);
    double cs = std::cos(angle), sn = std::sin(angle);
    return Decomposed{t.tx, t.ty, angle, sx, -t.c * sn + t.d * cs, t.c * cs + t.d * sn};
}

// The inverse of decompose: the x axis is sx long at the angle, and (shear, sy) turned by the
// angle is the y axis.
AffineTransform recompose(const Decomposed& d) {
    double cs = std::cos(d.angle), sn = std::sin(d.angle);
    return {d.sx * cs, d.sx * sn, d.shear * cs - d.sy * sn, d.shear * sn + d.sy * cs, d.tx, d.ty};
}

AffineTransform interpolateTransform(const AffineTransform& from, const AffineTransform& to, double fraction) {
    auto a = decompose(from), b = decompose(to);
    // Without a length to its x axis a transform has no angle, so a scale from or to zero is left
    // to AffineTransform's own interpolation.
    if (!a || !b) return from.interpolated(to, fraction);
    // Both angles come from atan2 and lie within half a turn of zero, so one correction by a full
    // turn is enough. From 170 to -170 degrees the difference is -340, which becomes 20, and the
    // midpoint is 180 rather than 0.
    double turn = b->angle - a->angle;
    // The shorter way round.
    if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    auto mix = [fraction](double x, double y) { return x + (y - x) * fraction; };
    return recompose({mix(a->tx, b->tx), mix(a->ty, b->ty), a->angle + turn * fraction, mix(a->sx, b->sx), mix(a->sy, b->sy),
                      mix(a->shear, b->shear)});
}

} // namespace

// At most one of the three pointers is set, and each branch needs both the kind and the key path
// to fit, so a mismatch falls through to false with nothing written.
bool setLayerValue(LayerProperties& p, std::string_view keyPath, const LayerValue& value) {
    const double* number = std::get_if<double>(&value);
    const Color* color = std::get_if<Color>(&value);
    const AffineTransform* transform = std::get_if<AffineTransform>(&value);
    if (number && keyPath == "opacity")
        p.opacity = *number;
    else if (number && keyPath == "cornerRadius")
        p.cornerRadius = *number;
    else if (number && keyPath == "borderWidth")
        p.borderWidth = *number;
    else if (color && keyPath == "borderColor")
        p.borderColor = *color;
    else if (color && keyPath == "backgroundColor")
        p.backgroundColor = *color;
    else if (transform && keyPath == "transform")
        p.transform = *transform;
    else if (number && keyPath == "transform.scale")
        p.transform = withScale(p.transform, *number);
    else
        return false;
    return true;
}

// The fraction is not clamped: 1.2 of the way from 10 to 20 gives 22, which lets a timing that
// overshoots show as such.
std::optional<LayerValue> interpolate(const LayerValue& from, const LayerValue& to, double fraction) {
    // Must come first: the std::get calls below read `to` as the kind found in `from`, and would
    // throw if the two differed.
    if (from.index() != to.index()) return std::nullopt;
    if (auto* a = std::get_if<double>(&from)) return *a + (std::get<double>(to) - *a) * fraction;
    if (auto* a = std::get_if<Color>(&from)) {
        const Color& b = std::get<Color>(to);
        auto mix = [fraction](double x, double y) { return x + (y - x) * fraction; };
        return Color{mix(a->red, b.red), mix(a->green, b.green), mix(a->blue, b.blue), mix(a->alpha, b.alpha)};
    }
    return interpolateTransform(std::get<AffineTransform>(from), std::get<AffineTransform>(to), fraction);
}

// Others may share ownership of a sublayer and keep it alive past this layer, so its pointer up
// must not be left dangling.
Layer::~Layer() {
    for (auto& sublayer : sublayers_) {
        if (sublayer) sublayer->superlayer_ = nullptr;
    }
}

// Leaving the old superlayer first also covers a layer that is already here: it moves to the top
// instead of being listed twice. The parameter holds a reference, so the layer survives the move.
void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    if (!layer || layer.get() == this) return;
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    sublayers_.push_back(std::move(layer));
}

void Layer::removeAllSublayers() {
    for (auto& sublayer : sublayers_) {
        if (sublayer) sublayer->superlayer_ = nullptr;
    }
    sublayers_.clear();
}

void Layer::removeFromSuperlayer() {
    Layer* holder = superlayer_;
    if (!holder) return;
    superlayer_ = nullptr;
    // The holder's reference may be the last one: let it go only after this returns.
    std::shared_ptr<Layer> keep;
    auto& list = holder->sublayers_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            keep = std::move(*it);
            list.erase(it);
            break;
        }
    }
}

void Layer::changed(std::string_view keyPath, const LayerValue& from, const LayerValue& to) {
    if (!implicitActions_ || !animator_ || animator_->disableActions() || from == to) return;
    Animation implicit;
    implicit.keyPath = std::string(keyPath);
    implicit.from = from;
    implicit.to = to;
    implicit.duration = animator_->animationDuration();
    implicit.timing = TimingFunction::standard();
    // The key path doubles as the key, so a new change replaces the implicit animation still
    // running for that property.
    addAnimation(std::move(implicit), std::string(keyPath));
}

// The implicit animation starts from what is shown now, so a change during a
// running animation does not jump.
void Layer::setAnimatable(std::string_view keyPath, const LayerValue& value) {
    // Read before the model is written, because an animation with an absent end takes it from the
    // model. The dereference relies on callers passing only key paths that layerValue knows.
    // Without an animator there is no clock, and the model value serves.
    LayerValue shown = *layerValue(animator_ ? presentation(animator_->now()) : model_, keyPath);
    setLayerValue(model_, keyPath, value);
    changed(keyPath, shown, value);
}

void Layer::setBackgroundColor(std::optional<Color> color) {
    setAnimatable("backgroundColor", color.value_or(Color::clear()));
    // A LayerValue cannot hold an absent colour, so the animation runs to clear; storing the
    // optional afterwards keeps "no background" distinct from a clear one.
    model_.backgroundColor = color;
}

void Layer::setCornerRadius(double radius) { setAnimatable("cornerRadius", radius); }
void Layer::setBorderWidth(double width) { setAnimatable("borderWidth", width); }
void Layer::setBorderColor(const Color& color) { setAnimatable("borderColor", color); }
void Layer::setOpacity(double opacity) { setAnimatable("opacity", opacity); }
void Layer::setAffineTransform(const AffineTransform& transform) { setAnimatable("transform", transform); }

void Layer::addAnimation(Animation animation, const std::string& key) {
    // Every stored animation has a begin time from here on, which finishedBy relies on when it
    // dereferences it. Children of a group are not filled in; theirs reads as 0 on the group's
    // time line.
    if (!animation.beginTime) animation.beginTime = animator_ ? animator_->now() : 0.0;
    // The replacement goes to the end of the list, so it is applied after the animations already
    // there.
    removeAnimation(key);
    animations_.push_back({key, std::move(animation)});
}

void Layer::removeAnimation(std::string_view key) {
    std::erase_if(animations_, [key](const Keyed& k) { return k.key == key; });
}

// The pointer refers into the list, so it holds only until animations are next added or dropped,
// which a later look-up may also do.
const Animation* Layer::animation(std::string_view key) const {
    dropFinished();
    for (const auto& k : animations_) {
        if (k.key == key) return &k.animation;
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    dropFinished();
    std::vector<std::string> keys;
    for (const auto& k : animations_) keys.push_back(k.key);
    return keys;
}

namespace {

// A negative duration counts as zero. Begun at 2 with a duration of 0.25, an animation is finished
// from 2.25 on, that moment included.
bool finishedBy(const Animation& a, double time) {
    return a.removedOnCompletion && time >= *a.beginTime + std::max(a.duration, 0.0);
}

} // namespace

// Changes the list from const methods, which does not alter what is shown: activeFraction already
// yields nothing for an animation that qualifies here.
void Layer::dropFinished() const {
    if (!animator_) return;
    double now = animator_->now();
    std::erase_if(animations_, [now](const Keyed& k) { return finishedBy(k.animation, now); });
}

void Layer::removeFinishedAnimations(double time) {
    std::erase_if(animations_, [time](const Keyed& k) { return finishedBy(k.animation, time); });
}

void Layer::addTransition(FadeTransition fade, const std::string& key) {
    if (!fade.beginTime) fade.beginTime = animator_ ? animator_->now() : 0.0;
    std::erase_if(fades_, [&key](const KeyedFade& k) { return k.key == key; });
    fades_.push_back({key, std::move(fade)});
}

const FadeTransition* Layer::transition(std::string_view key) const {
    if (animator_) {
        const double now = animator_->now();
        std::erase_if(fades_, [now](const KeyedFade& k) { return now >= *k.fade.beginTime + std::max(k.fade.duration, 0.0); });
    }
    for (const auto& k : fades_) {
        if (k.key == key) return &k.fade;
    }
    return nullptr;
}

std::optional<std::pair<const FadeTransition*, double>> Layer::fadeAt(double time) const {
    // Newest first, so the last added fade that is running wins, while one that has ended or not
    // begun does not hide an older one. The duration check also skips a zero duration before the
    // division.
    for (auto k = fades_.rbegin(); k != fades_.rend(); ++k) {
        const auto& fade = k->fade;
        const double local = time - *fade.beginTime;
        // Before it begins a fade shows nothing new: the drawing as it is.
        if (local < 0 || local >= fade.duration) continue;
        return std::pair{&fade, fade.timing.progress(local / fade.duration)};
    }
    return std::nullopt;
}

namespace {

// The elapsed fraction of an animation at a time, or nullopt when it shows nothing then.
std::optional<double> activeFraction(const Animation& a, double time) {
    double local = time - a.beginTime.value_or(0);
    bool fillsBackwards = a.fillMode == FillMode::backwards || a.fillMode == FillMode::both;
    bool fillsForwards = a.fillMode == FillMode::forwards || a.fillMode == FillMode::both;
    if (local < 0) return fillsBackwards ? std::optional<double>(0.0) : std::nullopt;
    // A duration of zero or less ends here once begun, so the division below has a positive
    // divisor. Begun at 1 with a duration of 0.5, time 1.25 gives 0.5 and time 1.5 has ended.
    if (local >= a.duration) {
        return fillsForwards && !a.removedOnCompletion ? std::optional<double>(1.0) : std::nullopt;
    }
    return local / a.duration;
}

// The keyframe value at a progress through the animation.
std::optional<LayerValue> keyframeValue(const Animation& a, double progress) {
    const auto& values = a.values;
    const std::size_t n = values.size();
    // With one value the even spacing below would divide by zero. The list must not be empty,
    // which applyAnimation checks before calling.
    if (n == 1) return values.front();
    auto keyTime = [&](std::size_t i) { return a.keyTimes.size() == n ? a.keyTimes[i] : double(i) / double(n - 1); };
    if (progress <= keyTime(0)) return values.front();
    // Finds the first key time still ahead. Three evenly spread values sit at 0, 0.5 and 1, so
    // progress 0.75 falls in the second span, halfway along. Two equal key times make a jump: both
    // are passed at once and the later value takes over.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        double from = keyTime(i), to = keyTime(i + 1);
        if (progress >= to) continue;
        double span = to - from;
        return interpolate(values[i], values[i + 1], span > 0 ? (progress - from) / span : 1.0);
    }
    return values.back();
}

// Lays one animation, read at `time` on its parent's time line, over `shown`.
void applyAnimation(const Animation& a, double time, const LayerProperties& model, LayerProperties& shown) {
    auto fraction = activeFraction(a, time);
    if (!fraction) return;
    double progress = a.timing.progress(*fraction);
    if (a.keyPath.empty()) {
        // The group's progress becomes its children's time, so its timing curve bends theirs too.
        // At progress 0.25 of a 2 second group the children are read at 0.5, where one begun at
        // 0.25 and lasting 0.5 is halfway.
        for (const auto& child : a.animations) applyAnimation(child, progress * a.duration, model, shown);
        return;
    }
    auto modelValue = layerValue(model, a.keyPath);
    if (!modelValue) return;
    // Absent ends come from the model, not from what earlier animations have shown, so a later
    // animation of the same key path overrides rather than adds. Only "transform.scale" builds on
    // the shown transform, keeping its rotation and translation.
    auto value = a.values.empty() ? interpolate(a.from.value_or(*modelValue), a.to.value_or(*modelValue), progress)
                                  : keyframeValue(a, progress);
    if (value) setLayerValue(shown, a.keyPath, *value);
}

} // namespace

LayerProperties Layer::presentation(double time) const {
    LayerProperties shown = model_;
    for (const auto& k : animations_) applyAnimation(k.animation, time, model_, shown);
    return shown;
}

} // namespace platform
