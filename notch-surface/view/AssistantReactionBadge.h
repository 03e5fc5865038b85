#pragma once

#include "notch-surface/wire/AssistantReactionMark.h"
#include "platform/core/Json.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace notch {

// The emoji badge hanging from the bottom right corner of a reacted user
// bubble. It only shows: clicks go to the bubble beneath.
class AssistantReactionBadge : public platform::View {
public:
    AssistantReactionBadge(AssistantReactionMark mark, const platform::Rect& frame, const platform::Color& fill,
                           const platform::Color& border);

    const AssistantReactionMark& mark() const { return mark_; }
    const std::vector<std::shared_ptr<platform::Layer>>& burstLayers() const { return burstLayers_; }

    // The badge frames for a bubble, one per mark.
    static std::vector<platform::Rect> frames(int count, const platform::Rect& bubble);
    // How far the badges of a loose mark list reach below the bubble's bottom.
    static double extraHeight(const platform::Json& marks, double bubbleWidth);
    // One badge per mark of a loose list, at its frame under the bubble.
    static std::vector<std::shared_ptr<AssistantReactionBadge>> make(const platform::Json& marks, const platform::Rect& bubble,
                                                                     const platform::Color& fill, const platform::Color& border);

    // Paints the badges of one bubble into the current context, as the views would show them.
    static void draw(platform::GraphicsContext& context, const std::vector<AssistantReactionMark>& marks,
                     const platform::Rect& bubble, const platform::Color& fill, const platform::Color& border);

    // Plays the arrival burst; nothing under reduced motion or off screen.
    void burst(bool reducedMotion);
    // Removes the running burst's layers and the badge's pop.
    void cancelBurst();

    platform::View* hitTest(platform::Point) override { return nullptr; }
    void viewDidMoveToSuperview() override;

private:
    // Shown in a visible window, on screen, with a layer and a view to hold the burst.
    bool canBurst() const;

    AssistantReactionMark mark_;
    std::vector<std::shared_ptr<platform::Layer>> burstLayers_;
};

} // namespace notch
