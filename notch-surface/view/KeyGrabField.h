#pragma once

#include "platform/ui/TextField.h"

namespace notch {

class Surface;

// The live call's type field. Its key handling belongs to the input code.
class KeyGrabField : public platform::TextField {
public:
    explicit KeyGrabField(const platform::Rect& frame = {}) : platform::TextField(frame) {}

    // The owning surface, which outlives its field; never owned from here.
    Surface* surface = nullptr;
};

} // namespace notch
