/*
 * Draws an assistant's reaction as an emoji capsule and plays a short burst of confetti around it
 * when asked. The capsule exists in two forms that share radius, font size and placement: a live
 * view, built by make, and a direct painting by draw. A burst puts its halo and particles in the
 * superview's layer, not the badge's own, and records them in burstLayers_. cancelBurst removes
 * them, and it runs before a new burst, when the flight time is up, and when the badge leaves its
 * superview.
 */
#include "notch-surface/view/AssistantReactionBadge.h"

#include "notch-surface/layout/ReactionExtent.h"
#include "notch-surface/view/DrawnText.h"
#include "platform/core/RunLoop.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Animator.h"
#include "platform/ui/RadialGradientLayer.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <numbers>

namespace notch {
namespace {

constexpr double capsuleRadius = 14;
constexpr double emojiSize = 16;
// Names the badge's own pop animation, so cancelBurst can remove it by the same key.
constexpr const char* arrivalKey = "reaction-arrival";
// Length of the whole burst in seconds: a particle's delay is taken out of its flight, and the
// cleanup timer waits this long.
constexpr double burstSeconds = 0.9;

enum class Bit { dot, line, star, ring };

// dx and dy are offsets from the badge's centre with negative dy upwards, spin is in degrees,
// delay in seconds, and rgb packs red, green and blue as 0xRRGGBB.
struct Particle {
    double dx, dy, spin, delay, size;
    Bit kind;
    unsigned rgb;
};

// Fourteen bits of confetti, most flying up and out before they fall.
constexpr Particle particles[] = {
    {-28, -29, -60, 0, 5, Bit::dot, 0x10B9C9},      {-19, -23, 95, 0.018, 6, Bit::line, 0xEC4BBC},
    {-9, -43, -18, 0, 7, Bit::line, 0xAE64EF},      {7, -31, 25, 0.012, 7, Bit::star, 0x10B9C9},
    {26, -34, 70, 0, 5, Bit::dot, 0x34C976},        {30, -29, 22, 0.024, 7, Bit::line, 0xEC4BBC},
    {39, -24, -25, 0.008, 4, Bit::ring, 0x10B9C9},  {35, -14, 50, 0, 6, Bit::star, 0xE9AA24},
    {38, 1, -40, 0.018, 3, Bit::dot, 0xEE7934},     {28, -3, -28, 0.008, 6, Bit::line, 0xE9AA24},
    {-35, -17, 110, 0.012, 6, Bit::line, 0xE9AA24}, {-27, -9, -80, 0.024, 4, Bit::ring, 0xAE64EF},
    {-17, -35, 30, 0.008, 4, Bit::dot, 0x34C976},   {18, -19, -60, 0.012, 5, Bit::line, 0xAE64EF},
};

// Each particle's flight: how far along its offset and spin (t), its scale
// (s) and how far it has fallen (drop), at the flight's key times.
struct Step {
    double t, s, drop;
};
// t runs past 1, so a particle keeps drifting outwards while drop pulls it down. With dx -28 and
// dy -29, it stands at (-28, -29) at t 1, then at (-30.8, -7.9), and ends at (-32.2, 12.65), below
// the centre it left.
constexpr Step steps[] = {{0, 0.2, 0}, {0.65, 1, 0}, {1, 1, 0}, {1.1, 0.8, 24}, {1.15, 0.5, 46}};
// Pairs by index with steps and with the opacity values in particleFlight, so all three must keep
// the same number of entries.
const std::vector<double> stepTimes = {0, 0.18, 0.42, 0.72, 1};

platform::Color rgbColor(unsigned rgb, double alpha = 1) {
    // Each byte is shifted down, masked and scaled to 0..1: 0x10B9C9 gives 16/255, 185/255 and
    // 201/255.
    return platform::Color::rgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

platform::Animation keyframes(std::string keyPath, std::vector<platform::LayerValue> values, std::vector<double> keyTimes,
                              double duration) {
    platform::Animation a;
    a.keyPath = std::move(keyPath);
    a.values = std::move(values);
    a.keyTimes = std::move(keyTimes);
    a.duration = duration;
    return a;
}

platform::Path particlePath(const Particle& p, const platform::Rect& bounds) {
    platform::Path path;
    switch (p.kind) {
    case Bit::star: {
        // Corners in a unit square, alternating outer and inner points, scaled by the particle's
        // size below.
        static constexpr platform::Point star[] = {{0.5, 0},    {0.61, 0.35}, {0.98, 0.35}, {0.68, 0.57}, {0.79, 0.94},
                                                   {0.5, 0.72}, {0.21, 0.94}, {0.32, 0.57}, {0.02, 0.35}, {0.39, 0.35}};
        path.moveTo({star[0].x * p.size, star[0].y * p.size});
        for (std::size_t i = 1; i < std::size(star); ++i) path.lineTo({star[i].x * p.size, star[i].y * p.size});
        path.close();
        break;
    }
    case Bit::ring: {
        // Half the 1 pt stroke lies outside the path, so the inset keeps the ring within its
        // bounds: a size 4 ring becomes a circle 3 across.
        auto inset = bounds.insetBy(0.5, 0.5);
        path.addRoundedRect(inset, inset.width / 2);
        break;
    }
    case Bit::dot:
    // A dot has square bounds, so half its height rounds it to a circle; a line is 2 high and gets
    // round ends of radius 1.
    case Bit::line: path.addRoundedRect(bounds, bounds.height / 2); break;
    }
    return path;
}

std::shared_ptr<platform::ShapeLayer> particleLayer(const Particle& p, platform::Point centre, platform::Animator* animator) {
    auto layer = std::make_shared<platform::ShapeLayer>();
    layer->setAnimator(animator);
    // A line uses size as its length only and stays 2 high; the other kinds are square.
    layer->bounds = {0, 0, p.size, p.kind == Bit::line ? 2 : p.size};
    layer->position = centre;
    layer->path = particlePath(p, layer->bounds);
    const auto color = rgbColor(p.rgb);
    if (p.kind == Bit::ring) {
        layer->fillColor = platform::Color::clear();
        layer->strokeColor = color;
        layer->lineWidth = 1;
    } else {
        layer->fillColor = color;
    }
    // The resting opacity is zero, so the particle is unseen during its delay and again after its
    // flight; only the animation shows it.
    layer->setOpacity(0);
    return layer;
}

platform::Animation particleFlight(const Particle& p, double now) {
    // A late start means a shorter flight, so all particles finish together: a delay of 0.024
    // leaves 0.876 seconds, ending at 0.9.
    const double duration = burstSeconds - p.delay;
    std::vector<platform::LayerValue> motion;
    for (const auto& step : steps) {
        // Scaled first, then turned, then carried out along its offset.
        motion.push_back(platform::AffineTransform::scale(step.s, step.s)
                             .concatenated(platform::AffineTransform::rotation(step.t * p.spin * std::numbers::pi / 180))
                             .concatenated(platform::AffineTransform::translation(p.dx * step.t, p.dy * step.t + step.drop)));
    }
    platform::Animation flight;
    // Both tracks run in one group over the same duration, so the fade stays in step with the
    // movement.
    flight.animations = {keyframes("transform", std::move(motion), stepTimes, duration),
                         keyframes("opacity", {0.0, 1.0, 0.9, 0.5, 0.0}, stepTimes, duration)};
    flight.duration = duration;
    // Start time is on the animator's clock, which is why burst passes in its reading of now.
    flight.beginTime = now + p.delay;
    flight.timing = platform::TimingFunction::linear();
    return flight;
}

} // namespace

AssistantReactionBadge::AssistantReactionBadge(AssistantReactionMark mark, const platform::Rect& frame,
                                               const platform::Color& fill, const platform::Color& border)
    : platform::View(frame), mark_(std::move(mark)) {
    setWantsLayer(true);
    layer()->setCornerRadius(capsuleRadius);
    layer()->setBackgroundColor(fill);
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(border);
    auto label = std::make_shared<platform::TextField>(platform::Rect{0, 3, frame.width, 22});
    label->setEditable(false);
    label->setSelectable(false);
    // Reads mark_, since the constructor's parameter has already been moved from.
    label->setStringValue(mark_.emoji);
    label->font = platform::Font::system(emojiSize);
    label->alignment = platform::TextAlignment::center;
    label->setAccessibilityLabel("Vesk " + mark_.emoji);
    addSubview(std::move(label));
}

std::vector<platform::Rect> AssistantReactionBadge::frames(int count, const platform::Rect& bubble) {
    return reactionBadgeFrames(count, bubble);
}

double AssistantReactionBadge::extraHeight(const platform::Json& marks, double bubbleWidth) {
    return reactionExtraHeight(marks, bubbleWidth);
}

std::vector<std::shared_ptr<AssistantReactionBadge>> AssistantReactionBadge::make(const platform::Json& marks,
                                                                                  const platform::Rect& bubble,
                                                                                  const platform::Color& fill,
                                                                                  const platform::Color& border) {
    auto read = AssistantReactionMark::list(marks);
    // Rects pair with marks by index, so frames has to return at least one for each mark read.
    auto rects = frames(static_cast<int>(read.size()), bubble);
    std::vector<std::shared_ptr<AssistantReactionBadge>> badges;
    for (std::size_t i = 0; i < read.size(); ++i) {
        badges.push_back(std::make_shared<AssistantReactionBadge>(std::move(read[i]), rects[i], fill, border));
    }
    return badges;
}

// Paints the capsules straight into a context without creating views, so the measures here must
// match those in the constructor for both forms to look alike.
void AssistantReactionBadge::draw(platform::GraphicsContext& context, const std::vector<AssistantReactionMark>& marks,
                                  const platform::Rect& bubble, const platform::Color& fill, const platform::Color& border) {
    auto rects = frames(static_cast<int>(marks.size()), bubble);
    const auto font = platform::Font::system(emojiSize);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        platform::Path capsule;
        capsule.addRoundedRect(rects[i], capsuleRadius);
        context.fill(capsule, fill);
        context.stroke(capsule, border, 0.5);
        // The label sits 3 pt down and centred across, in the text's default ink.
        auto size = DrawnText::size(marks[i].emoji, font);
        DrawnText::draw(context, marks[i].emoji, font, platform::Color::black(),
                        {rects[i].midX() - size.width / 2, rects[i].minY() + 3});
    }
}

bool AssistantReactionBadge::canBurst() const {
    const platform::Window* shownIn = window();
    // burst dereferences both layer() and superview() on the strength of this check, so neither
    // test can be dropped.
    return shownIn && shownIn->isVisible() && !isHiddenOrHasHiddenAncestor() && !visibleRect().isEmpty() && layer() &&
           superview();
}

void AssistantReactionBadge::burst(bool reducedMotion) {
    if (reducedMotion || !canBurst()) return;
    // Clears a burst still in flight, so repeated calls do not pile up layers.
    cancelBurst();
    platform::View& holder = *superview();
    // The holder must have a layer before it is dereferenced on the next line.
    holder.setWantsLayer(true);
    platform::Layer& under = *holder.layer();
    // Prefers the holder's animator, as the new layers join its tree, and falls back to the
    // badge's own; with neither, now is 0.
    platform::Animator* animator = under.animator() ? under.animator() : layer()->animator();
    const double now = animator ? animator->now() : 0;
    // Taken from frame(), which is in the superview's coordinates, as are the positions of the
    // layers added there.
    const platform::Point centre{frame().midX(), frame().midY()};

    // The badge starts at 0.68 of its size, overshoots to 1.12 and settles at 1, matching its
    // resting scale so nothing jumps at the end.
    auto pop = keyframes("transform.scale", {0.68, 1.12, 1.0}, {0, 0.55, 1}, 0.32);
    pop.timing = platform::TimingFunction::controlPoints(0.2, 0.8, 0.2, 1);
    layer()->addAnimation(std::move(pop), arrivalKey);

    auto halo = std::make_shared<platform::RadialGradientLayer>();
    halo->setAnimator(animator);
    halo->bounds = {0, 0, 48, 48};
    halo->position = centre;
    halo->startPoint = {0.5, 0.5};
    halo->endPoint = {1, 0.5};
    halo->colors = {platform::Color::rgb(237 / 255.0, 130 / 255.0, 220 / 255.0, 1.0 / 3),
                    platform::Color::rgb(227 / 255.0, 140 / 255.0, 218 / 255.0, 37 / 255.0), platform::Color::clear()};
    // The gradient runs from the centre to the edge, 24 pt away, and is fully clear at 0.7 of
    // that, about 17 pt out, so the square bounds never show.
    halo->locations = {0, 0.38, 0.7};
    halo->setOpacity(0);
    platform::Animation flash;
    flash.animations = {keyframes("transform.scale", {0.4, 1.0, 1.2}, {0, 0.3, 1}, 0.42),
                        keyframes("opacity", {0.0, 1.0, 0.0}, {0, 0.3, 1}, 0.42)};
    flash.duration = 0.42;
    flash.timing = platform::TimingFunction::standard();
    under.addSublayer(halo);
    // Recorded here because cancelBurst removes only the layers in this list.
    burstLayers_.push_back(halo);
    halo->addAnimation(std::move(flash), "arrival");

    for (const auto& p : particles) {
        auto bit = particleLayer(p, centre, animator);
        under.addSublayer(bit);
        burstLayers_.push_back(bit);
        bit->addAnimation(particleFlight(p, now), arrivalKey);
    }

    // The layers are left at their invisible model state once the flights end;
    // this takes them away.
    if (auto* loop = platform::RunLoop::main()) {
        // The badge may be destroyed before the timer fires, so the callback holds a weak handle
        // and does nothing if it is gone.
        platform::WeakHandle<AssistantReactionBadge> self(this);
        loop->postAfter(burstSeconds, [self] {
            if (auto* badge = self.get()) badge->cancelBurst();
        });
    }
}

// Can be called with no burst running: the list is then empty and only the pop's key is removed.
void AssistantReactionBadge::cancelBurst() {
    for (auto& burstLayer : burstLayers_) burstLayer->removeFromSuperlayer();
    burstLayers_.clear();
    if (layer()) layer()->removeAnimation(arrivalKey);
}

void AssistantReactionBadge::viewDidMoveToSuperview() {
    platform::View::viewDidMoveToSuperview();
    // The burst's layers hang in the former superview's layer and would stay behind there once the
    // badge is taken out.
    if (!superview()) cancelBurst();
}

} // namespace notch
