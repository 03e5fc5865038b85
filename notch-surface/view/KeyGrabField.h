#pragma once

#include "notch-surface/view/NotchInput.h"
#include "platform/ui/TextField.h"

namespace notch {

// A label-like field that takes the window's key focus on the first click: the
// compose field's placeholder and the live call's type field.
class KeyGrabField : public platform::TextField {
public:
    explicit KeyGrabField(const platform::Rect& frame = {}) : platform::TextField(frame) {}

    bool acceptsFirstMouse(const platform::Event*) const override { return true; }
    void mouseDown(const platform::Event& event) override {
        if (surface) surface->beginKey(*this);
        platform::TextField::mouseDown(event);
    }

    // The owning surface, which outlives its field; never owned from here.
    NotchInput* surface = nullptr;
};

} // namespace notch
