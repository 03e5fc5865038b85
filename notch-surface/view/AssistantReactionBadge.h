#pragma once

#include "platform/ui/View.h"

namespace notch {

// The emoji badge mounted under a reacted message; the reaction code draws it.
class AssistantReactionBadge : public platform::View {
public:
    explicit AssistantReactionBadge(const platform::Rect& frame = {}) : platform::View(frame) {}

    // Removes the badge's running arrival burst.
    void cancelBurst() {}
};

} // namespace notch
