#pragma once

#include "platform/ui/EffectView.h"

// The material behind the host's card. It only shows: it never takes a click
// (clicks reach the views in front of it) and never takes key focus.
class VeskCompanionMaterialView final : public platform::EffectView {
public:
    using EffectView::EffectView;

    bool isFlipped() const override { return true; }
    platform::View* hitTest(platform::Point) override { return nullptr; }
    bool acceptsFirstResponder() const override { return false; }
};
