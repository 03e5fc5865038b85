#pragma once

#include "platform/ui/EffectView.h"

namespace notch {

// The behind-window material under the notch shape; never takes a click.
class MaterialView : public platform::EffectView {
public:
    explicit MaterialView(const platform::Rect& frame = {}) : platform::EffectView(frame) {}

    platform::View* hitTest(platform::Point) override { return nullptr; }
};

} // namespace notch
