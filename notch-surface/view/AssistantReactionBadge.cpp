#include "notch-surface/view/AssistantReactionBadge.h"

#include "notch-surface/layout/ReactionExtent.h"
#include "notch-surface/view/DrawnText.h"
#include "platform/gfx/Path.h"
#include "platform/ui/TextField.h"

#include <algorithm>

namespace notch {
namespace {

constexpr double capsuleRadius = 14;
constexpr double emojiSize = 16;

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
    auto rects = frames(static_cast<int>(read.size()), bubble);
    std::vector<std::shared_ptr<AssistantReactionBadge>> badges;
    for (std::size_t i = 0; i < read.size(); ++i) {
        badges.push_back(std::make_shared<AssistantReactionBadge>(std::move(read[i]), rects[i], fill, border));
    }
    return badges;
}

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

void AssistantReactionBadge::burst(bool reducedMotion) {
    if (reducedMotion) return;
}

void AssistantReactionBadge::cancelBurst() {
    burstLayers_.clear();
    if (layer()) layer()->removeAnimation("reaction-arrival");
}

void AssistantReactionBadge::viewDidMoveToSuperview() {
    platform::View::viewDidMoveToSuperview();
    if (!superview()) cancelBurst();
}

} // namespace notch
