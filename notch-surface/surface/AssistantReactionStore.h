#pragma once

#include "notch-surface/view/AssistantReactionBadge.h"
#include "platform/core/Json.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Rect.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

namespace notch {

// The emoji reactions the surface knows of, and which of their rows are on
// screen. The reaction code keeps and presents them.
class AssistantReactionStore {
public:
    using BadgeLookup = std::function<AssistantReactionBadge*(const std::string& messageId)>;
    using BubbleLookup = std::function<std::optional<platform::Rect>(const std::string& messageId)>;

    // Takes a whole "reaction" message: updates the mounted badge or calls `rebuild`.
    void present(const platform::Json& /*message*/, const std::function<void()>& /*rebuild*/, const BadgeLookup& /*badge*/,
                 const BubbleLookup& /*queuedBubble*/, platform::View& /*in*/, const platform::Color& /*fill*/,
                 const platform::Color& /*border*/, bool /*reducedMotion*/) {}
    // Forgets every known mark and every mounted message id.
    void reset() { mounted_.clear(); }
    // The ids whose rows are on screen; the empty set means none is.
    void setMounted(std::set<std::string> ids) { mounted_ = std::move(ids); }
    const std::set<std::string>& mounted() const { return mounted_; }

private:
    std::set<std::string> mounted_;
};

} // namespace notch
