#include "platform/ui/Layer.h"

#include "platform/ui/Animator.h"

#include <algorithm>

namespace platform {

std::optional<LayerValue> layerValue(const LayerProperties& p, std::string_view keyPath) {
    if (keyPath == "opacity") return p.opacity;
    if (keyPath == "cornerRadius") return p.cornerRadius;
    if (keyPath == "borderWidth") return p.borderWidth;
    if (keyPath == "borderColor") return p.borderColor;
    if (keyPath == "backgroundColor") return p.backgroundColor.value_or(Color::clear());
    if (keyPath == "transform") return p.transform;
    return std::nullopt;
}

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
    else
        return false;
    return true;
}

std::optional<LayerValue> interpolate(const LayerValue& from, const LayerValue& to, double fraction) {
    if (from.index() != to.index()) return std::nullopt;
    if (auto* a = std::get_if<double>(&from)) return *a + (std::get<double>(to) - *a) * fraction;
    if (auto* a = std::get_if<Color>(&from)) {
        const Color& b = std::get<Color>(to);
        auto mix = [fraction](double x, double y) { return x + (y - x) * fraction; };
        return Color{mix(a->red, b.red), mix(a->green, b.green), mix(a->blue, b.blue), mix(a->alpha, b.alpha)};
    }
    return std::get<AffineTransform>(from).interpolated(std::get<AffineTransform>(to), fraction);
}

void Layer::changed(std::string_view keyPath, const LayerValue& from, const LayerValue& to) {
    if (!implicitActions_ || !animator_ || animator_->disableActions() || from == to) return;
    Animation implicit;
    implicit.keyPath = std::string(keyPath);
    implicit.from = from;
    implicit.to = to;
    implicit.duration = animator_->animationDuration();
    implicit.timing = TimingFunction::standard();
    addAnimation(std::move(implicit), std::string(keyPath));
}

// The implicit animation starts from what is shown now, so a change during a
// running animation does not jump.
void Layer::setAnimatable(std::string_view keyPath, const LayerValue& value) {
    LayerValue shown = *layerValue(animator_ ? presentation(animator_->now()) : model_, keyPath);
    setLayerValue(model_, keyPath, value);
    changed(keyPath, shown, value);
}

void Layer::setBackgroundColor(std::optional<Color> color) {
    setAnimatable("backgroundColor", color.value_or(Color::clear()));
    model_.backgroundColor = color;
}

void Layer::setCornerRadius(double radius) { setAnimatable("cornerRadius", radius); }
void Layer::setBorderWidth(double width) { setAnimatable("borderWidth", width); }
void Layer::setBorderColor(const Color& color) { setAnimatable("borderColor", color); }
void Layer::setOpacity(double opacity) { setAnimatable("opacity", opacity); }
void Layer::setAffineTransform(const AffineTransform& transform) { setAnimatable("transform", transform); }

void Layer::addAnimation(Animation animation, const std::string& key) {
    if (!animation.beginTime) animation.beginTime = animator_ ? animator_->now() : 0.0;
    removeAnimation(key);
    animations_.push_back({key, std::move(animation)});
}

void Layer::removeAnimation(std::string_view key) {
    std::erase_if(animations_, [key](const Keyed& k) { return k.key == key; });
}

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

bool finishedBy(const Animation& a, double time) {
    return a.removedOnCompletion && time >= *a.beginTime + std::max(a.duration, 0.0);
}

} // namespace

void Layer::dropFinished() const {
    if (!animator_) return;
    double now = animator_->now();
    std::erase_if(animations_, [now](const Keyed& k) { return finishedBy(k.animation, now); });
}

void Layer::removeFinishedAnimations(double time) {
    std::erase_if(animations_, [time](const Keyed& k) { return finishedBy(k.animation, time); });
}

namespace {

// The elapsed fraction of an animation at a time, or nullopt when it shows nothing then.
std::optional<double> activeFraction(const Animation& a, double time) {
    double local = time - a.beginTime.value_or(0);
    bool fillsBackwards = a.fillMode == FillMode::backwards || a.fillMode == FillMode::both;
    bool fillsForwards = a.fillMode == FillMode::forwards || a.fillMode == FillMode::both;
    if (local < 0) return fillsBackwards ? std::optional<double>(0.0) : std::nullopt;
    if (local >= a.duration) {
        return fillsForwards && !a.removedOnCompletion ? std::optional<double>(1.0) : std::nullopt;
    }
    return local / a.duration;
}

} // namespace

LayerProperties Layer::presentation(double time) const {
    LayerProperties shown = model_;
    for (const auto& k : animations_) {
        const Animation& a = k.animation;
        auto fraction = activeFraction(a, time);
        auto modelValue = layerValue(model_, a.keyPath);
        if (!fraction || !modelValue) continue;
        auto value = interpolate(a.from.value_or(*modelValue), a.to.value_or(*modelValue), a.timing.progress(*fraction));
        if (value) setLayerValue(shown, a.keyPath, *value);
    }
    return shown;
}

} // namespace platform
