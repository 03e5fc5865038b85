#pragma once

#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Color.h"
#include "platform/ui/TimingFunction.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Animator;
class GraphicsContext;

// A value an animation carries: a number, a colour or a transform.
using LayerValue = std::variant<double, Color, AffineTransform>;

// What an animation shows outside its active time: before it begins
// (backwards), after it ends (forwards), both or neither.
enum class FillMode { removed, forwards, backwards, both };

// An animation of one key path of a layer ("opacity", "backgroundColor",
// "borderColor", "borderWidth", "cornerRadius", "transform", "transform.scale").
// A basic one runs from `from` to `to`, an absent end standing for the layer's
// model value. A keyframe one runs through `values` instead, reaching each at
// its entry of `keyTimes` (fractions of the duration, evenly spread when their
// count does not match), linearly between them. A group has no key path and
// runs `animations` on its own time line: their begin times count from the
// group's begin, and nothing of them shows outside the group's active time.
struct Animation {
    std::string keyPath;
    std::optional<LayerValue> from;
    std::optional<LayerValue> to;
    std::vector<LayerValue> values;
    std::vector<double> keyTimes;
    std::vector<Animation> animations;
    // Media time; absent means the time at which the animation is added.
    std::optional<double> beginTime;
    double duration = 0.25;
    TimingFunction timing = TimingFunction::linear();
    FillMode fillMode = FillMode::removed;
    // A finished animation that is removed on completion no longer shows,
    // whatever its fill mode.
    bool removedOnCompletion = true;

    bool operator==(const Animation&) const = default;
};

// A cross-fade of everything a layer shows, from `before` (how it looked
// when the fade was added, `beforeScale` pixels to a point) to how it looks
// at each moment of the fade.
struct FadeTransition {
    // Media time; absent means the time at which the fade is added.
    std::optional<double> beginTime;
    double duration = 0.25;
    TimingFunction timing = TimingFunction::linear();
    std::shared_ptr<const Bitmap> before;
    double beforeScale = 1;
};

// The drawn properties of a layer.
struct LayerProperties {
    std::optional<Color> backgroundColor;
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    bool masksToBounds = false;
    double opacity = 1;
    AffineTransform transform;

    bool operator==(const LayerProperties&) const = default;
};

// A layer: its model properties, and animations by key evaluated at a media
// time into presentation values. A layer that takes implicit actions animates
// a change of an animatable property (unless the current transaction disables
// actions); the layer behind a view takes none, as a view's layer does not.
class Layer {
public:
    explicit Layer(Animator* animator = nullptr, bool implicitActions = true)
        : animator_(animator), implicitActions_(implicitActions) {}
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    const LayerProperties& model() const { return model_; }

    const std::optional<Color>& backgroundColor() const { return model_.backgroundColor; }
    double cornerRadius() const { return model_.cornerRadius; }
    double borderWidth() const { return model_.borderWidth; }
    const Color& borderColor() const { return model_.borderColor; }
    bool masksToBounds() const { return model_.masksToBounds; }
    double opacity() const { return model_.opacity; }
    const AffineTransform& affineTransform() const { return model_.transform; }

    void setBackgroundColor(std::optional<Color> color);
    void setCornerRadius(double radius);
    void setBorderWidth(double width);
    void setBorderColor(const Color& color);
    void setMasksToBounds(bool masks) { model_.masksToBounds = masks; }
    void setOpacity(double opacity);
    void setAffineTransform(const AffineTransform& transform);

    // Adds an animation under a key, replacing one with the same key.
    void addAnimation(Animation animation, const std::string& key);
    void removeAnimation(std::string_view key);
    void removeAllAnimations() { animations_.clear(); }
    // The animation under a key (its begin time filled in), or null. With an
    // animator, an animation that has ended and is removed on completion is gone.
    const Animation* animation(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    // Drops the animations that have ended by `time` and are removed on completion.
    void removeFinishedAnimations(double time);

    // Adds a fade under a key, replacing one with the same key. A fade ends
    // when its duration has run; with an animator, an ended one is gone.
    void addTransition(FadeTransition fade, const std::string& key);
    const FadeTransition* transition(std::string_view key) const;
    // The fade the layer shows at a time, the last added winning, with how far
    // it has come (0 to 1, through its timing); none when no fade runs then.
    std::optional<std::pair<const FadeTransition*, double>> fadeAt(double time) const;

    // The properties as shown at a media time, every animation applied in the
    // order they were added.
    LayerProperties presentation(double time) const;

    // The point of the bounds, in fractions of their size, that the transform
    // keeps in place: the centre for a free layer, the top left for a view's.
    Point anchorPoint{0.5, 0.5};

    // A layer tree's geometry, in points with y down, as in a tree whose root
    // has flipped geometry; there is no y-up layout. The anchor point of the
    // bounds sits at `position` in the superlayer's bounds; the transform turns
    // the layer about it. A view's layer draws its sublayers above its content.
    Rect bounds;
    Point position;
    bool hidden = false;
    // An image stretched over the bounds, below the layer's own drawing; its
    // pixels are `contentsScale` to a point.
    std::shared_ptr<const Bitmap> contents;
    double contentsScale = 1;

    // Adds on top of the other sublayers; a layer that has another superlayer leaves it first.
    void addSublayer(std::shared_ptr<Layer> layer);
    void removeAllSublayers();
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    // The layer holding this one, which does not keep it alive; null when none.
    Layer* superlayer() const { return superlayer_; }
    void removeFromSuperlayer();

    // What a kind of layer draws itself, in its bounds' coordinates, above the
    // background and contents and below the sublayers.
    virtual void drawContents(GraphicsContext&) const {}

    Animator* animator() const { return animator_; }
    void setAnimator(Animator* animator) { animator_ = animator; }
    bool takesImplicitActions() const { return implicitActions_; }

private:
    struct Keyed {
        std::string key;
        Animation animation;
    };
    struct KeyedFade {
        std::string key;
        FadeTransition fade;
    };

    void setAnimatable(std::string_view keyPath, const LayerValue& value);
    void dropFinished() const;
    void changed(std::string_view keyPath, const LayerValue& from, const LayerValue& to);

    Animator* animator_;
    Layer* superlayer_ = nullptr;
    bool implicitActions_;
    LayerProperties model_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    // Finished animations are dropped lazily, when they are next looked at.
    mutable std::vector<Keyed> animations_;
    mutable std::vector<KeyedFade> fades_;
};

// The value of an animatable key path in a set of properties; nullopt for a
// key path that is not animatable. No background reads as clear.
std::optional<LayerValue> layerValue(const LayerProperties& properties, std::string_view keyPath);
// Sets an animatable key path; false when the key path or the value's kind does not fit.
bool setLayerValue(LayerProperties& properties, std::string_view keyPath, const LayerValue& value);
// The value `fraction` of the way from `from` to `to`; nullopt when their kinds differ.
std::optional<LayerValue> interpolate(const LayerValue& from, const LayerValue& to, double fraction);

} // namespace platform
