#pragma once

#include "platform/ui/View.h"

namespace notch {

// The rounded host of the compose field; its fill follows the field's focus.
class ComposeFieldView : public platform::View {
public:
    explicit ComposeFieldView(const platform::Rect& frame = {}) : platform::View(frame) {}
};

} // namespace notch
