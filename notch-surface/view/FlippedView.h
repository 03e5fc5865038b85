#pragma once

#include "platform/ui/View.h"

namespace notch {

// The container of every interactive subview. Every platform view is flipped
// already, so this is a plain view with the name the surface's tree gives it.
class FlippedView : public platform::View {
public:
    explicit FlippedView(const platform::Rect& frame = {}) : platform::View(frame) {}
};

} // namespace notch
